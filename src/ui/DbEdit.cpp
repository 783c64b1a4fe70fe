#include "DbEdit.h"

#include "Currency.h"
#include "Dataset.h"

#include <QRegularExpressionValidator>

DbEdit::DbEdit(Dataset &dataset, const QString &field, QWidget *parent)
    : QLineEdit(parent)
    , m_dataset(dataset)
    , m_field(field)
{
    connect(&m_dataset, &Dataset::currentChanged, this, &DbEdit::showValue);
    connect(&m_dataset, &Dataset::opened, this, &DbEdit::showValue);
    connect(&m_dataset, &Dataset::closed, this, &DbEdit::showValue);
    connect(&m_dataset, &Dataset::rowChanged, this, &DbEdit::showValue);
    connect(&m_dataset, &Dataset::stateChanged, this, &DbEdit::showValue);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::store);
    showValue();
}

bool DbEdit::isNumeric() const
{
    const QVariant v = m_dataset.value(m_field);
    if (!v.isNull())
        return v.typeId() != QMetaType::QString;
    const int i = m_dataset.fieldIndex(m_field);
    return i >= 0 && m_dataset.field(i).scale < 0;
}

void DbEdit::showValue()
{
    if (m_storing)
        return; // the edit this field itself started must not overwrite what is being typed
    const QVariant v = m_dataset.value(m_field);
    if (isNumeric() && !validator())
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]*\\.?[0-9]*")), this));
    setEnabled(m_dataset.isOpen() && (m_dataset.currentRow() >= 0 || m_dataset.state() == Dataset::State::Insert));
    if (v.isNull()) {
        setText({});
    } else if (v.typeId() == qMetaTypeId<Currency>()) {
        setText(v.value<Currency>().format(m_dataset.displayFormats().numberDecimals, false));
    } else {
        setText(v.toString());
    }
}

void DbEdit::store(const QString &text)
{
    m_storing = true;
    if (m_dataset.state() == Dataset::State::Browse)
        m_dataset.edit();
    m_storing = false;
    QVariant value;
    if (!isNumeric()) {
        value = text;
    } else if (Currency c; Currency::parse(text, &c)) {
        value = QVariant::fromValue(c);
    }
    m_dataset.setValue(m_field, value);
}
