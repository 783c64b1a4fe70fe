/*
 * Keeps a line edit and one dataset field in step. Dataset signals run showValue(), which fits the
 * validator and length limit to the field's kind and sets the text. The operator's typing runs
 * store(), which converts the text with valueOf() and writes it into the edit buffer; setText()
 * does not emit textEdited, so showing a value never stores it. Dates need more care: text that is
 * not a whole date is stored as null but stays in the field, and checkText() reports it once the
 * focus has left.
 */
#include "DbEdit.h"

#include "Currency.h"
#include "Dataset.h"
#include "DisplayText.h"
#include "MessageBox.h"
#include "TextLimit.h"

#include <QDate>
#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

using core::Currency;
using data::Dataset;
using data::Field;
using data::FieldKind;

DbEdit::DbEdit(Dataset &dataset, const QString &field, QWidget *parent)
    : DbEdit(parent)
{
    bind(dataset, field);
}

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &DbEdit::store);
}

void DbEdit::bind(Dataset &dataset, const QString &field)
{
    // Without this the field would go on refreshing at signals of the dataset it was bound to
    // before.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = &dataset;
    m_field = field;
    // -2 is neither a kind nor the -1 of an unknown field, so the next fitToField() does its work
    // even when the new field has the same kind but another length.
    m_fittedTo = -2;
    connect(m_dataset, &Dataset::currentChanged, this, &DbEdit::showValue);
    connect(m_dataset, &Dataset::opened, this, &DbEdit::showValue);
    connect(m_dataset, &Dataset::closed, this, &DbEdit::showValue);
    connect(m_dataset, &Dataset::rowChanged, this, &DbEdit::showValue);
    connect(m_dataset, &Dataset::stateChanged, this, &DbEdit::showValue);
    connect(m_dataset, &Dataset::valueChanged, this, [this](const QString &f) {
        if (f.compare(m_field, Qt::CaseInsensitive) == 0)
            showValue();
    });
    showValue();
}

const Field *DbEdit::fieldInfo() const
{
    const int i = m_dataset ? m_dataset->fieldIndex(m_field) : -1;
    return i >= 0 ? &m_dataset->field(i) : nullptr;
}

void DbEdit::fitToField()
{
    const Field *f = fieldInfo();
    const int kind = f ? static_cast<int>(f->kind) : -1;
    // showValue() runs at every dataset signal; the validator and the limit are set anew only when
    // the kind changes.
    if (kind == m_fittedTo)
        return;
    m_fittedTo = kind;
    setValidator(nullptr);
    limitText(this, f ? TextLimit::of(*f) : TextLimit());
    if (!f)
        return;
    QString pattern;
    switch (f->kind) {
    case FieldKind::Integer:
        // The patterns also accept unfinished input, such as nothing or a lone minus; otherwise
        // the first key of "-5" would be refused.
        pattern = QStringLiteral("-?[0-9,]*");
        break;
    case FieldKind::Numeric:
    case FieldKind::Float:
        pattern = QStringLiteral("-?[0-9,]*\\.?[0-9]*");
        break;
    case FieldKind::Date:
        // This restricts the characters only: 2023-02-30 can be typed, and textIsValue() finds
        // that it is no date.
        pattern = QStringLiteral("[0-9./ -]*");
        break;
    default:
        break;
    }
    if (!pattern.isEmpty())
        setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void DbEdit::showValue()
{
    if (m_storing || !m_dataset)
        return; // the edit this field itself started must not overwrite what is being typed
    fitToField();
    setEnabled(m_dataset->isOpen() && (m_dataset->currentRow() >= 0 || m_dataset->state() == Dataset::State::Insert));
    const Field *f = fieldInfo();
    if (!f) {
        setText({});
        return;
    }
    const QVariant v = m_dataset->value(m_field);
    setText(hasFocus() ? data::display::editText(*f, v, m_dataset->displayFormats())
                       : data::display::text(*f, v, m_dataset->displayFormats()));
}

void DbEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (textIsValue()) // else the text being mended stays
        showValue();
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly() && !textIsValue()) {
        // A box or pop-up of its own (the calendar) takes the focus for a moment: nothing is left yet.
        const bool leaving
            = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
        // The check is queued so that the message box opens after the focus change is complete.
        // checkText() tests the text again, as it may have become valid meanwhile.
        if (leaving)
            QMetaObject::invokeMethod(this, [this] { checkText(); }, Qt::QueuedConnection);
        return; // the text typed stays, to be mended
    }
    // With the focus gone, the edit text gives way to the display text.
    showValue();
}

bool DbEdit::textIsValue() const
{
    const Field *f = fieldInfo();
    // Only a date can fail to be a value; an empty one counts as null.
    if (!f || f->kind != FieldKind::Date || text().trimmed().isEmpty())
        return true;
    return valueOf(text()).isValid();
}

bool DbEdit::checkText()
{
    if (textIsValue())
        return true;
    const QString typed = text().trimmed();
    // The dataset is there to be asked for its format: textIsValue() is false only for a known
    // date field.
    MessageBox::error(window(), QStringLiteral("날짜 입력 오류"),
                      QStringLiteral("%1 은(는) 없는 날짜입니다.\n날짜를 확인해 주세요 (예: %2).")
                          .arg(typed, QDate(2023, 2, 28).toString(m_dataset->displayFormats().date)));
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

QVariant DbEdit::valueOf(const QString &text) const
{
    const Field *f = fieldInfo();
    if (!f)
        return {};
    // Text is stored exactly as typed, blanks included, so an emptied text field holds an empty
    // string where the kinds below get null.
    if (f->kind == FieldKind::Text)
        return text;
    if (text.trimmed().isEmpty())
        return {};
    switch (f->kind) {
    case FieldKind::Integer:
    case FieldKind::Numeric:
    case FieldKind::Float: {
        Currency c;
        if (!Currency::parse(text, &c))
            return {};
        // Numbers of all kinds are parsed as Currency first; an integer field then takes the value
        // rounded to a whole number.
        if (f->kind == FieldKind::Integer)
            return static_cast<qint64>(c.roundedWhole());
        if (f->kind == FieldKind::Float)
            return static_cast<double>(c.toLongDouble());
        return QVariant::fromValue(c);
    }
    case FieldKind::Date: {
        // A date is stored once it is a whole date; while being typed it is not one yet.
        const QDate d = QDate::fromString(text.trimmed(), m_dataset->displayFormats().date);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return text;
    }
}

void DbEdit::store(const QString &text)
{
    if (!m_dataset)
        return;
    // What is being typed must not be overwritten by the change it makes.
    const QScopedValueRollback<bool> storing(m_storing, true);
    // In Edit or Insert the buffer is already open and further keystrokes go on filling it.
    if (m_dataset->state() == Dataset::State::Browse)
        m_dataset->edit();
    m_dataset->setValue(m_field, valueOf(text));
}
