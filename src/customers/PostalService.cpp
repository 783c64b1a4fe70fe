/*
 * Builds the request target for an address search and turns the XML answer into a Page. readAnswer
 * walks the children of the root: readHeader takes the counts or a refusal, readAddress takes one
 * row, and other elements are skipped. Each helper consumes its element up to the end tag, so the
 * loop can go on with the next sibling. Content that cannot be used ends in unreadable, which
 * throws.
 */
#include "PostalService.h"

#include <QXmlStreamReader>
#include <utility>
#include <vector>

namespace postal {

namespace {

const QByteArray kPath
    = QByteArrayLiteral("/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/"
                        "getNewAddressListAreaCdSearchAll");

const QString kHeader = QStringLiteral("cmmMsgHeader");
const QString kAddress = QStringLiteral("newAddressListAreaCdSearchAll");

bool keptAsIs(char c)
{
    // The bytes of a multi-byte UTF-8 character match none of these, so Korean text is
    // percent-encoded throughout.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || QByteArrayView("!$'()*-._@").contains(c);
}

[[noreturn]] void unreadable(const QString &why)
{
    throw AnswerError(QStringLiteral("우편번호 검색 결과를 읽을 수 없습니다.\n") + why);
}

// The children of the current element as name and text, in order; the reader ends on its end tag.
std::vector<std::pair<QString, QString>> children(QXmlStreamReader &reader)
{
    std::vector<std::pair<QString, QString>> list;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        // Text of nested elements is joined in instead of raising an error, and the reader is left
        // on the child's end tag, where the loop needs it.
        list.emplace_back(name, reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return list;
}

int number(const QString &name, const QString &text)
{
    bool ok = false;
    // Empty text fails the conversion too, so a blank count throws and does not pass for 0.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        unreadable(name + QStringLiteral(": ") + text);
    return value;
}

// False when the service refused the request.
bool readHeader(QXmlStreamReader &reader, Page &page)
{
    // The whole header is read first because the refusal message is found by its place after the
    // flag: flag at index 1, message at index 3.
    const auto items = children(reader);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto &[name, text] = items[i];
        if (name == QLatin1String("successYN") && text == QLatin1String("N")) {
            page.refused = true;
            // The message follows two places after the flag (the return code comes between).
            page.serviceMessage = i + 2 < items.size() ? items[i + 2].second : QString();
            return false;
        }
        if (name == QLatin1String("totalCount"))
            page.totalCount = number(name, text);
        else if (name == QLatin1String("totalPage"))
            page.totalPages = number(name, text);
        else if (name == QLatin1String("currentPage"))
            page.currentPage = number(name, text);
    }
    return true;
}

Address readAddress(QXmlStreamReader &reader)
{
    const auto items = children(reader);
    // Values are taken by position, not by element name; items after the third are ignored.
    if (items.size() < 3)
        unreadable(kAddress + QStringLiteral(": ") + QString::number(items.size()));
    return {items[0].second, items[1].second, items[2].second};
}

} // namespace

QByteArray encodeSearchText(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (keptAsIs(c)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Where char is signed, bytes from 0x80 up are negative and would index outside hex
            // without this cast. "가" is EA B0 80 in UTF-8 and becomes "%ea%b0%80".
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0f];
        }
    }
    return out;
}

QByteArray requestTarget(const QString &serviceKey, int page, const QString &text)
{
    return kPath + "?ServiceKey=" + serviceKey.toUtf8() + "&countPerPage=" + QByteArray::number(kRowsPerPage)
        + "&currentPage=" + QByteArray::number(page) + "&srchwrd=" + encodeSearchText(text);
}

Page readAnswer(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    Page page;
    bool headerSeen = false;
    if (reader.readNextStartElement()) {
        while (reader.readNextStartElement()) {
            if (reader.name() == kHeader) {
                headerSeen = true;
                // A refusal ends the reading here, before the checks below.
                if (!readHeader(reader, page))
                    return page;
            } else if (reader.name() == kAddress) {
                page.rows.append(readAddress(reader));
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    // Broken XML ends the loops above just as an end tag does; this test tells the two apart.
    if (reader.hasError())
        unreadable(reader.errorString());
    if (!headerSeen)
        unreadable(kHeader);
    return page;
}

Lines splitAddress(const QString &roadAddress)
{
    const qsizetype bracket = roadAddress.indexOf(QLatin1Char('('));
    if (bracket < 0)
        return {roadAddress, {}};
    return {roadAddress.left(bracket), roadAddress.mid(bracket)};
}

} // namespace postal
