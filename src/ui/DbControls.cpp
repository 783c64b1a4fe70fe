/*
 * Ties a combo box, a check box, a memo and a date field to one field of a dataset's current row.
 * For the first three a FieldLink carries values both ways: dataset signals run show(), which
 * hands the value to the control's callback, and the control's own change signal runs store(),
 * which writes into the edit buffer. Its two flags keep one direction from setting off the other.
 * The date field leaves typing to DbEdit and adds a calendar that writes to the dataset directly.
 * Until bind() is called, the controls drop what is entered.
 */
#include "DbControls.h"

#include "Dataset.h"
#include "TextLimit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>

using data::Dataset;

FieldLink::FieldLink(Dataset &dataset, const QString &field, QWidget *control,
                     std::function<void(const QVariant &)> showValue)
    : QObject(control)
    , m_dataset(&dataset)
    , m_field(field)
    , m_control(control)
    , m_show(std::move(showValue))
{
    connect(&dataset, &Dataset::currentChanged, this, &FieldLink::show);
    connect(&dataset, &Dataset::opened, this, &FieldLink::show);
    connect(&dataset, &Dataset::closed, this, &FieldLink::show);
    connect(&dataset, &Dataset::rowChanged, this, &FieldLink::show);
    connect(&dataset, &Dataset::stateChanged, this, &FieldLink::show);
    connect(&dataset, &Dataset::valueChanged, this, [this](const QString &f) {
        // Field names are compared without regard to case, so the spelling given to bind() need
        // not match the one in the signal.
        if (f.compare(m_field, Qt::CaseInsensitive) == 0)
            show();
    });
}

QVariant FieldLink::value() const
{
    return m_dataset ? m_dataset->value(m_field) : QVariant();
}

void FieldLink::show()
{
    if (m_storing)
        return; // what the operator is entering must not be overwritten by the change it makes
    // Giving the control its value fires its change signal; with this flag set, store() ignores
    // that signal and merely showing a row does not start an edit.
    const QScopedValueRollback<bool> showing(m_showing, true);
    if (!m_dataset) {
        m_control->setEnabled(false); // nothing left to show or to store into
        return;
    }
    // A record being inserted may have no current row yet, as in an empty dataset, so the Insert
    // state enables the control too.
    m_control->setEnabled(m_dataset->isOpen()
                          && (m_dataset->currentRow() >= 0 || m_dataset->state() == Dataset::State::Insert));
    // A field the dataset does not know, for instance while it has no fields, is shown as null
    // instead of being asked for.
    m_show(m_dataset->fieldIndex(m_field) >= 0 ? value() : QVariant());
}

void FieldLink::store(const QVariant &value)
{
    if (m_showing || m_storing || !m_dataset)
        return;
    const QScopedValueRollback<bool> storing(m_storing, true);
    // Only Browse needs edit(); in the other states the value joins the buffer already open.
    if (m_dataset->state() == Dataset::State::Browse)
        m_dataset->edit();
    m_dataset->setValue(m_field, value);
}

namespace {

// A control takes one field for its life: binding again replaces the link.
FieldLink *relink(FieldLink *old, Dataset &dataset, const QString &field, QWidget *control,
                  std::function<void(const QVariant &)> showValue)
{
    // The old link is the receiver of its connections, so deleting it ends them; otherwise two
    // fields would write to the same control.
    delete old;
    return new FieldLink(dataset, field, control, std::move(showValue));
}

} // namespace

DbComboBox::DbComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // This also fires when show() changes the text, which store() then ignores. Emptied text is
    // stored as null, not as an empty string.
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_link)
            m_link->store(text.isEmpty() ? QVariant() : QVariant(text));
    });
}

void DbComboBox::bind(Dataset &dataset, const QString &field)
{
    // The callback holds the dataset by reference. That holds good because show() returns before
    // calling it once the dataset is gone.
    m_link = relink(m_link, dataset, field, this, [this, &dataset, field](const QVariant &v) {
        const QString text = v.toString().trimmed();
        if (isEditable()) {
            const int i = dataset.fieldIndex(field);
            if (i >= 0)
                limitText(lineEdit(), TextLimit::of(dataset.field(i)));
            // The order matters: an index of -1, for text that is none of the items, clears the
            // edit line, so the text has to be set afterwards.
            setCurrentIndex(findText(text));
            setEditText(text);
        } else {
            setCurrentIndex(findText(text));
        }
    });
    m_link->show();
}

DbCheckBox::DbCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_link)
            m_link->store(on ? 1 : 0);
    });
}

void DbCheckBox::bind(Dataset &dataset, const QString &field)
{
    // Only 1 checks the box; null converts to 0 and shows as unchecked.
    m_link = relink(m_link, dataset, field, this, [this](const QVariant &v) { setChecked(v.toInt() == 1); });
    m_link->show();
}

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo as it leaves every other field.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_link)
            return;
        const QString text = toPlainText();
        // Text within the limit is stored at each change, so the buffer follows the memo without
        // waiting for the focus to leave.
        if (m_limit.fits(text)) {
            m_link->store(text);
            return;
        }
        // Entered some other way than typed or pasted (an input method): what fits is kept.
        m_link->store(m_limit.cut(text));
        // The text is replaced only after the current change has been dealt with, since this runs
        // inside the memo's own signal. By then it may have been shortened, so it is checked
        // again.
        QMetaObject::invokeMethod(this, [this] {
            if (!m_limit.fits(toPlainText())) {
                setPlainText(m_limit.cut(toPlainText()));
                moveCursor(QTextCursor::End);
                tellTextTooLong(this, m_limit);
            }
        }, Qt::QueuedConnection);
    });
}

void DbMemo::bind(Dataset &dataset, const QString &field)
{
    m_link = relink(m_link, dataset, field, this, [this, &dataset, field](const QVariant &v) {
        const int i = dataset.fieldIndex(field);
        // The limit is read at each show because the field may be unknown at binding time, when
        // the dataset is still closed.
        m_limit = i >= 0 ? TextLimit::of(dataset.field(i)) : TextLimit();
        // Setting the same text again would throw away the cursor position and the undo history.
        if (toPlainText() != v.toString())
            setPlainText(v.toString());
    });
    m_link->show();
}

void DbMemo::keyPressEvent(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !(event->modifiers() & Qt::AltModifier)) {
        // Ctrl+Tab too: a memo must never trap the keyboard.
        if (event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier))
            focusPreviousChild();
        else
            focusNextChild();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Enter arrives as '\r' and counts as input. Backspace and other control characters are not
    // printable and go on to the base class, as do Ctrl shortcuts.
    const bool inserts = !typed.isEmpty() && (typed[0].isPrint() || typed[0] == QLatin1Char('\r'))
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (inserts && m_limit.isSet()) {
        QString after = toPlainText();
        const QTextCursor c = textCursor();
        // The check is made on the text as it would become, with the selection replaced: at a
        // limit of 10, a full memo with 3 characters selected still takes a key, as 8 would
        // remain.
        after.replace(c.selectionStart(), c.selectionEnd() - c.selectionStart(), typed);
        if (!m_limit.fits(after)) {
            event->accept();
            tellTextTooLong(this, m_limit);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::insertFromMimeData(const QMimeData *source)
{
    if (!m_limit.isSet() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QTextCursor c = textCursor();
    const QString text = toPlainText();
    // The selection will be replaced by the paste, so it does not use up room.
    const QString kept = text.left(c.selectionStart()) + text.mid(c.selectionEnd());
    const QString pasted = source->text();
    if (m_limit.fits(kept + pasted)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The start of the paste that fits beside the text kept.
    const int chars = m_limit.chars > 0 ? m_limit.chars - int(kept.size()) : 0;
    // With a limit of 20 characters and 18 present, 4 of them selected, 14 are kept and 6 may be
    // pasted. Characters and UTF-8 bytes are counted separately, since a Korean syllable takes one
    // character but three bytes.
    const int bytes = m_limit.bytes > 0 ? m_limit.bytes - int(kept.toUtf8().size()) : 0;
    // Zero stands for a limit that is not set, so a field with no room left needs its own flag;
    // passed on as 0, it would read as unlimited.
    const bool noRoom = (m_limit.chars > 0 && chars <= 0) || (m_limit.bytes > 0 && bytes <= 0);
    const QString part = noRoom ? QString() : TextLimit {chars, bytes}.cut(pasted);
    textCursor().insertText(part);
    tellTextTooLong(this, m_limit);
}

DbDateEdit::DbDateEdit(QWidget *parent)
    : DbEdit(parent)
{
    QAction *calendar
        = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("calendarAction"));
    connect(calendar, &QAction::triggered, this, &DbDateEdit::showCalendar);
}

void DbDateEdit::bind(Dataset &dataset, const QString &field)
{
    // DbEdit's own pointer is private, so the calendar keeps a second one. bind() is not virtual:
    // call it on the DbDateEdit itself, or the calendar has no dataset and does not open.
    m_dataset = &dataset;
    DbEdit::bind(dataset, field);
}

void DbDateEdit::showCalendar()
{
    if (!m_dataset)
        return;
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    const QDate shown = m_dataset->value(field()).toDate();
    // Without a valid date in the field the calendar stays on its default, today.
    if (shown.isValid())
        calendar->setSelectedDate(shown);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar);
    // The pop-up is closed first; it is deleted later from the event loop, so this function can
    // still finish. The field's text follows from the dataset's change signal.
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate &date) {
        popup->close();
        if (!m_dataset)
            return;
        if (m_dataset->state() == Dataset::State::Browse)
            m_dataset->edit();
        m_dataset->setValue(field(), date);
        emit datePicked(date);
    });
    // By itself activated comes from Enter or a double click; passing clicked on makes a single
    // click choose the day.
    connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    // With the focus in the calendar, the arrow keys and Enter work at once.
    calendar->setFocus();
}
