#include "TPhoneDBEdit.h"

#include "Dataset.h"
#include "DbControls.h"
#include "PhoneNumber.h"

#include <QKeyEvent>
#include <QValidator>

namespace {

// Every change of the text, whatever its source, passes through here before it is shown or announced,
// so the edit never holds anything but digits and dashes and announces each change once.
class PhoneShape : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        input = formatTypedPhoneNumber(input);
        pos = input.size();
        return Acceptable;
    }
};

} // namespace

TPhoneDBEdit::TPhoneDBEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new PhoneShape(this));
    setInputMethodHints(Qt::ImhDigitsOnly);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_link)
            m_link->store(text.isEmpty() ? QVariant() : QVariant(text));
    });
}

void TPhoneDBEdit::bind(Dataset &dataset, const QString &field)
{
    delete m_link;
    m_link = new FieldLink(dataset, field, this, [this, &dataset, field](const QVariant &v) {
        const int i = dataset.fieldIndex(field);
        if (i >= 0 && dataset.field(i).length > 0)
            setMaxLength(dataset.field(i).length);
        setText(v.toString());
    });
    m_link->show();
}

QString TPhoneDBEdit::PData() const
{
    return phoneDigits(text());
}

void TPhoneDBEdit::keyPressEvent(QKeyEvent *event)
{
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && !isPhoneKeyAccepted(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
