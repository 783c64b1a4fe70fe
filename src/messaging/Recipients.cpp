#include "Recipients.h"

#include "TextCodec.h"

namespace messaging {

QString cutToCodePageBytes(const QString &text, int maxBytes)
{
    const QByteArray encoded = core::codec::toCp949(text);
    if (encoded.size() <= maxBytes)
        return core::codec::fromCp949(encoded);
    // CP949 lead bytes are 0x81..0xFE and always start a two-byte character: walk whole characters.
    qsizetype end = 0;
    while (end < encoded.size()) {
        const qsizetype width = static_cast<unsigned char>(encoded[end]) >= 0x81 ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return core::codec::fromCp949(encoded.left(end));
}

bool TRecipientList::append(TRecipient row)
{
    const QByteArray phone = core::codec::toCp949(row.HP);
    if (phone.size() > kPhoneBytes) {
        ++m_leftOut;
        return false;
    }
    row.HP = core::codec::fromCp949(phone);
    row.CUSTNAME = cutToCodePageBytes(row.CUSTNAME, kNameBytes);
    row.Num = m_nextNum++;
    m_rows.push_back(std::move(row));
    return true;
}

} // namespace messaging
