/*
 * Turns Hangul back into key strokes in two passes: syllables are first split into jamo by
 * arithmetic on their code, then each jamo is replaced by its keys from a table. Characters that
 * are not syllables skip the first pass, and those without a table entry come out unchanged.
 */
#include "HangulKeys.h"

#include <QHash>

namespace devices {

namespace {

// The order of these three strings is Unicode's own, since the position is the index computed from
// the syllable code; the leading blank in kFinals stands for "no final".
const QString kInitials = QStringLiteral("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ");
const QString kMedials = QStringLiteral("ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ");
const QString kFinals = QStringLiteral(" ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ");

const QHash<QChar, QString> &keyTable()
{
    static const QHash<QChar, QString> table = [] {
        const char16_t *const pairs[][2] = {
            {u"ㅂ", u"q"},  {u"ㅃ", u"Q"},  {u"ㅈ", u"w"},  {u"ㅉ", u"W"},  {u"ㄷ", u"e"},  {u"ㄸ", u"E"},
            {u"ㄱ", u"r"},  {u"ㄲ", u"R"},  {u"ㅅ", u"t"},  {u"ㅆ", u"T"},  {u"ㅛ", u"Y"},  {u"ㅕ", u"u"},
            {u"ㅑ", u"i"},  {u"ㅐ", u"o"},  {u"ㅒ", u"O"},  {u"ㅔ", u"p"},  {u"ㅖ", u"P"},  {u"ㅁ", u"a"},
            {u"ㄴ", u"s"},  {u"ㅇ", u"d"},  {u"ㄹ", u"f"},  {u"ㅎ", u"g"},  {u"ㅗ", u"h"},  {u"ㅓ", u"j"},
            {u"ㅏ", u"k"},  {u"ㅣ", u"l"},  {u"ㅋ", u"z"},  {u"ㅌ", u"x"},  {u"ㅊ", u"c"},  {u"ㅍ", u"v"},
            {u"ㅠ", u"b"},  {u"ㅜ", u"n"},  {u"ㅡ", u"m"},  {u"ㄳ", u"rt"}, {u"ㄵ", u"sw"}, {u"ㄶ", u"sg"},
            {u"ㄺ", u"fr"}, {u"ㄻ", u"fa"}, {u"ㄼ", u"fq"}, {u"ㄽ", u"ft"}, {u"ㄾ", u"fx"}, {u"ㄿ", u"fv"},
            {u"ㅀ", u"fg"}, {u"ㅄ", u"qt"}, {u"ㅘ", u"hk"}, {u"ㅙ", u"ho"}, {u"ㅚ", u"hl"}, {u"ㅝ", u"nj"},
            {u"ㅞ", u"np"}, {u"ㅟ", u"nl"}, {u"ㅢ", u"ml"},
        };
        QHash<QChar, QString> t;
        for (const auto &p : pairs)
            t.insert(QChar(p[0][0]), QString::fromUtf16(p[1]));
        return t;
    }();
    return table;
}

} // namespace

QString HangulToKeys(const QString &text)
{
    QString jamo;
    for (const QChar c : text) {
        const int code = c.unicode();
        if (code < 0xAC00 || code > 0xD7A3) {
            jamo += c;
            continue;
        }
        // Each initial spans 588 codes (21 medials of 28 finals). "뮤" is 4004 past the start: 4004
        // / 588 = 6 (ㅁ), remainder 476 / 28 = 17 (ㅠ), 4004 % 28 = 0 (no final).
        const int i = code - 0xAC00;
        jamo += kInitials.at(i / 588);
        jamo += kMedials.at((i % 588) / 28);
        if (const QChar final = kFinals.at(i % 28); final != QLatin1Char(' '))
            jamo += final;
    }
    QString keys;
    const auto &table = keyTable();
    // A compound jamo gives two keys: "닭" splits into ㄷ, ㅏ, ㄺ and becomes "ekfr".
    for (const QChar c : jamo)
        keys += table.value(c, QString(c));
    return keys;
}

} // namespace devices
