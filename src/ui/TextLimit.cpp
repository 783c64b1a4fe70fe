#include "TextLimit.h"

#include "Field.h"
#include "MessageBox.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

using data::Field;
using data::FieldKind;

TextLimit TextLimit::of(const Field &field)
{
    if (field.kind != FieldKind::Text || field.length <= 0)
        return {};
    return field.lengthInBytes ? TextLimit {0, field.length} : TextLimit {field.length, 0};
}

bool TextLimit::fits(const QString &text) const
{
    if (chars > 0 && text.size() > chars)
        return false;
    return bytes <= 0 || text.toUtf8().size() <= bytes;
}

QString TextLimit::cut(const QString &text) const
{
    qsizetype end = chars > 0 ? std::min(text.size(), qsizetype(chars)) : text.size();
    if (bytes > 0) {
        qsizetype used = 0;
        for (qsizetype i = 0; i < end; ++i) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
            const qsizetype size = pair ? 4 : QStringView(text).mid(i, 1).toUtf8().size();
            if (used + size > bytes) {
                end = i;
                break;
            }
            used += size;
            if (pair)
                ++i;
        }
    }
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate())
        --end;
    return text.left(end);
}

QString TextLimit::message() const
{
    if (bytes > 0)
        return QStringLiteral("이 칸에는 %1바이트(한글 %2자)까지 입력할 수 있습니다.\n넘는 부분은 입력되지 않았습니다.")
            .arg(bytes)
            .arg(bytes / 3);
    return QStringLiteral("이 칸에는 %1자까지 입력할 수 있습니다.\n넘는 부분은 입력되지 않았습니다.").arg(chars);
}

void tellTextTooLong(QWidget *field, const TextLimit &limit)
{
    MessageBox::warning(field ? field->window() : nullptr, QStringLiteral("입력 길이 초과"), limit.message());
}

namespace {

// Bytes cannot be a line edit's maximum length: an entry that would go beyond them is refused.
class ByteLimit : public QValidator
{
public:
    ByteLimit(int bytes, QObject *parent)
        : QValidator(parent)
        , m_bytes(bytes)
    {
    }
    State validate(QString &input, int &) const override
    {
        return input.toUtf8().size() <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

// One per line edit: the limit it holds and the message when an entry hits it.
class LineLimit : public QObject
{
public:
    explicit LineLimit(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        setObjectName(QStringLiteral("textLimit"));
        connect(edit, &QLineEdit::inputRejected, this, [this] {
            // Other refusals (a digit field's letters) are not about the length.
            const bool full = m_limit.chars > 0 && m_edit->text().size() >= m_edit->maxLength();
            const bool bytes = m_limit.bytes > 0 && m_edit->validator() == m_bytes;
            if (full || bytes)
                tellTextTooLong(m_edit, m_limit);
        });
    }

    void set(const TextLimit &limit)
    {
        m_limit = limit;
        m_edit->setMaxLength(limit.chars > 0 ? limit.chars : 32767);
        if (limit.bytes > 0 && (!m_edit->validator() || m_edit->validator() == m_bytes)) {
            delete m_bytes;
            m_bytes = new ByteLimit(limit.bytes, m_edit);
            m_edit->setValidator(m_bytes);
        } else if (limit.bytes <= 0 && m_bytes && m_edit->validator() == m_bytes) {
            m_edit->setValidator(nullptr);
            delete m_bytes;
        }
        if (!limit.fits(m_edit->text()))
            m_edit->setText(limit.cut(m_edit->text()));
    }

private:
    QLineEdit *m_edit;
    TextLimit m_limit;
    QPointer<QValidator> m_bytes;
};

} // namespace

void limitText(QLineEdit *edit, const TextLimit &limit)
{
    auto *guard = static_cast<LineLimit *>(edit->findChild<QObject *>(QStringLiteral("textLimit"), Qt::FindDirectChildrenOnly));
    if (!guard)
        guard = new LineLimit(edit);
    guard->set(limit);
}
