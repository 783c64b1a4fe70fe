/*
 * Builds the terminal's frames and their fixed-width fields from numbers and text, without keeping
 * any state. Text is turned into CP949, brought to its width in bytes and then converted to Johab;
 * Hangul syllables take two bytes in both. Apart from display lines, nothing is cut to fit: an
 * oversized value makes the result longer, and callers must compare it with the length constants.
 */
#include "Tp3800Frames.h"

#include "Johab.h"
#include "TextCodec.h"

using core::Currency;

namespace devices::tp3800 {

namespace {

constexpr int kHeaderLineLength = 50;
constexpr int kDisplayLength = 15;

const char *const kDashLine = "- - - - - - - - - - - - - - - - - - - - - - - - - ";

QByteArray padded(const QByteArray &bytes, int width)
{
    // The false keeps text over the width whole, so the length check can notice it.
    return bytes.leftJustified(width, ' ', false);
}

QByteArray headerLine(const QString &text, bool johab)
{
    // Width counts bytes, not characters: the title "고객성명 : " takes 11, which leaves 39 for the
    // name, or 19 syllables.
    const QByteArray line = padded(core::codec::toCp949(text), kHeaderLineLength);
    return johab ? devices::ToJohab(line) : line;
}

// "###,###,##0" right-aligned in 11 characters.
QString amount(Currency value)
{
    // 1234567 gives "1,234,567" with two blanks in front; an amount over 11 characters stays
    // longer and shifts the line.
    return value.format(0, true).rightJustified(11, QLatin1Char(' '));
}

} // namespace

QByteArray frame(char command, const QByteArray &data)
{
    QByteArray f;
    // The four extra bytes are STX, the command, ETX and the check byte.
    f.reserve(data.size() + 4);
    f += STX;
    f += command;
    f += data;
    f += ETX;
    // For 'O' without data the bytes are 02 4F 03, and their exclusive-or 4E is added last.
    char bcc = 0;
    for (const char b : f)
        bcc ^= b;
    f += bcc;
    return f;
}

QByteArray digits(qint64 value, int width)
{
    // Negated as unsigned, so even the lowest qint64 does not overflow. A value of -5 in width 8
    // gives "-00000005", nine characters.
    const quint64 absolute = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    const QByteArray magnitude = QByteArray::number(absolute).rightJustified(width, '0');
    return value < 0 ? '-' + magnitude : magnitude;
}

QByteArray magneticData(int issueCnt, const QString &downloadId, const QString &cardNo, Currency balance)
{
    // Lengths add up as 2 + 3 + 7 + 2 + 8 = 22 for a three-character ID and a seven-character
    // number. An issue count of 103 goes out as "03".
    return digits(issueCnt % 100, 2) + downloadId.toLatin1() + cardNo.toLatin1() + "06"
        + digits(balance.roundedWhole(), 8);
}

QByteArray cardHeader(const QString &cardNo, int issueCnt, const QString &custName, const QString &notice)
{
    const QString first = QStringLiteral("카드번호 : ") + cardNo + QStringLiteral("                         (")
        + QString::fromLatin1(digits(issueCnt, 2)) + QLatin1Char(')');
    // The order is the print order, and six lines of 50 make the 300 bytes the caller checks.
    return headerLine(first, true) + headerLine(QStringLiteral("고객성명 : ") + custName, true)
        + headerLine(notice, true) + headerLine(QLatin1String(kDashLine), false)
        + headerLine(QStringLiteral("월일 구분    판매금액      적립금액      적립잔액"), true)
        + headerLine(QLatin1String(kDashLine), false);
}

QByteArray historyLine(const QString &date, const QString &kind, Currency amountValue, Currency points,
                       Currency balance)
{
    // Date, amounts and blanks take 46 bytes, so kind must fill exactly 4, such as two Hangul
    // syllables; it is not padded here.
    const QString line = date + QLatin1Char(' ') + kind + QStringLiteral("  ") + amount(amountValue)
        + QStringLiteral("  ") + amount(points) + QStringLiteral("  ") + amount(balance) + QStringLiteral("  ");
    return devices::ToJohab(core::codec::toCp949(line));
}

QByteArray displayLine(const QString &text)
{
    // Fitted to the width while still CP949, before the Johab conversion.
    return devices::ToJohab(devices::fitToWidth(core::codec::toCp949(text), kDisplayLength));
}

QString errorText(char code)
{
    switch (code) {
    case 'a':
        return QStringLiteral("카드 데이터 체크섬(Check Sum) 오류.");
    case 'b':
        return QStringLiteral("프린트 오류.");
    case 'c':
        return QStringLiteral("다운로드(DownLoad) 데이터 저장 오류");
    case 'd':
        return QStringLiteral("카드 걸림");
    case 'e':
        return QStringLiteral("RTC 시간 손상");
    case 'f':
        return QStringLiteral("이상기온");
    case 'g':
        return QStringLiteral("카드 데이터 오류, 데이터 없음");
    case 'h':
        return QStringLiteral("카드의 유저 아이디(Uesr ID) 다름");
    case 'i':
        return QStringLiteral("통신 명령어 오류(알수 없는 명령)");
    case 'j':
        return QStringLiteral("발행 오류");
    case 'l':
        return QStringLiteral("프린트 라인 오류");
    case 'm':
        return QStringLiteral("카드 없음");
    case 'q':
        return QStringLiteral("마크 번호 오류(97 초과)");
    case 'v':
        return QStringLiteral("비밀번호 틀림");
    // Takes in letters without a text of their own, such as 'k'.
    default:
        return QStringLiteral("알수 없는 오류");
    }
}

} // namespace devices::tp3800
