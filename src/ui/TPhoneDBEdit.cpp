#include "TPhoneDBEdit.h"

#include "Dataset.h"
#include "DbControls.h"
#include "PhoneNumber.h"
#include "TextLimit.h"

#include <QKeyEvent>
#include <QValidator>

using core::formatTypedPhoneNumber;
using core::isPhoneKeyAccepted;
using core::phoneDigits;
using data::Dataset;

namespace {

// Every change of the text, whatever its source, passes through here before it is shown or announced,
// so the edit never holds anything but digits and dashes and announces each change once. The length
// is that of the number as shown: a pasted "휴대폰: 010-1234-5678" is its digits first.
class PhoneShape : public QValidator
{
public:
    using QValidator::QValidator;

    int maxLength = 0; // 0: any

    State validate(QString &input, int &pos) const override
    {
        const QString shaped = formatTypedPhoneNumber(input);
        if (maxLength > 0 && shaped.size() > maxLength)
            return Invalid;
        input = shaped;
        pos = input.size();
        return Acceptable;
    }
};

} // namespace

TPhoneDBEdit::TPhoneDBEdit(QWidget *parent)
    : QLineEdit(parent)
{
    m_shape = new PhoneShape(this);
    setValidator(m_shape);
    setInputMethodHints(Qt::ImhDigitsOnly);
    // The shape refuses nothing but a number too long for the column.
    connect(this, &QLineEdit::inputRejected, this,
            [this] { tellTextTooLong(this, TextLimit::ofChars(static_cast<PhoneShape *>(m_shape)->maxLength)); });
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
        // Not the edit's maximum length: that would cut a paste before its digits are taken out.
        static_cast<PhoneShape *>(m_shape)->maxLength = i >= 0 ? dataset.field(i).length : 0;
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
