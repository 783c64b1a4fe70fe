#include "NumEdit.h"

#include "AppTitle.h"
#include "MessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>

using core::appTitle;
using core::NumberField;

namespace {

// A window switch or a pop-up takes the focus only for a while: the field is not being entered or left.
bool movesWithinForm(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

NumEdit::NumEdit(long double min, long double max, const QString &formatStr, QWidget *parent)
    : QLineEdit(parent)
    , m_formatStr(formatStr)
{
    const QLocale locale;
    m_field.min = min;
    m_field.max = max;
    m_field.decimalPoint = locale.decimalPoint().at(0);
    m_field.groupSeparator = locale.groupSeparator().at(0);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAcceptDrops(false);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (const auto v = m_field.read(text))
            m_last = *v;
    });
    setNumber(0);
}

void NumEdit::setNumber(long double v)
{
    if (v > m_field.max || v < m_field.min) {
        v = m_field.clamp(v);
        showError();
    }
    setText(m_field.numberText(v));
}

void NumEdit::setMinimum(long double v)
{
    if (v > m_field.max) {
        showMessage(QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
        v = m_field.max;
    }
    m_field.min = v;
    setNumber(number());
}

void NumEdit::setMaximum(long double v)
{
    if (v < m_field.min) {
        showMessage(QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
        v = m_field.min;
    }
    m_field.max = v;
    setNumber(number());
}

void NumEdit::setDecimals(int digits)
{
    m_field.digits = qBound(0, digits, 18);
    setNumber(number());
}

void NumEdit::showMessage(const QString &text)
{
    MessageBox::show(this, appTitle(), text, MessageBox::Icon::None);
}

void NumEdit::showLimits()
{
    if (m_errorMessage != QLatin1String(kNoText)) {
        showMessage(m_errorMessage);
        return;
    }
    // What was typed is dropped, not cut to the limit: a cut amount would be posted as if typed.
    MessageBox::warning(this, QStringLiteral("입력 범위 초과"),
                        QStringLiteral("입력할 수 있는 범위를 벗어났습니다.\r\n%1부터 %2까지 입력할 수 있습니다.")
                            .arg(m_field.numberText(m_field.min), m_field.numberText(m_field.max)));
}

void NumEdit::setNegativeInParentheses(bool on)
{
    m_field.negativeInParentheses = on;
    if (!hasFocus())
        setNumber(number());
}

void NumEdit::showError()
{
    if (m_errorMessage != QLatin1String(kNoText))
        showMessage(m_errorMessage);
}

bool NumEdit::typeText(const QString &text)
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const NumberField::Outcome out = m_field.typedText(this->text(), start, int(selectedText().size()), text);
    switch (out.kind) {
    case NumberField::Outcome::Refuse:
    case NumberField::Outcome::Insert:
        return true;
    case NumberField::Outcome::RefuseWithError:
        showError();
        return false;
    case NumberField::Outcome::RefuseBeyondLimit:
        showLimits();
        return false;
    case NumberField::Outcome::Replace:
        break;
    }
    setText(out.text);
    if (out.selectionLength > 0)
        setSelection(out.selectionStart, out.selectionLength);
    else
        setCursorPosition(out.selectionStart);
    return true;
}

void NumEdit::pasteFrom(int clipboardMode)
{
    if (!isReadOnly())
        typeText(QGuiApplication::clipboard()->text(QClipboard::Mode(clipboardMode)));
}

void NumEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Taken after this key is done, as the form would take a posted request.
        const bool next = event->key() == Qt::Key_Down;
        QMetaObject::invokeMethod(
            this, [this, next] { focusNextPrevChild(next); }, Qt::QueuedConnection);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && text.size() == 1 && text[0].isPrint() && !isReadOnly()) {
        typeText(text);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (movesWithinForm(event)) {
        setText(m_field.plainText(number()));
        selectAll();
    }
}

void NumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (movesWithinForm(event))
        setNumber(m_field.read(text()).value_or(m_last));
}

void NumEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly())
        typeText(event->commitString());
    event->accept();
}

TNumFloatEdit::TNumFloatEdit(QWidget *parent)
    : NumEdit(-999999999999.0L, 999999999999.0L, QStringLiteral("%12.0n"), parent)
{
}

TNumIntEdit::TNumIntEdit(QWidget *parent)
    : NumEdit(-2147483647.0L, 2147483647.0L, QStringLiteral("%10n"), parent)
{
}
