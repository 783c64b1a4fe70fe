/*
 * Checks the pure conversion functions behind the device code with fixed inputs and expected
 * bytes; no port, database or window is involved. Korean text goes from CP949 to Johab, is fitted
 * to the fixed widths of the terminal's lines, and is put together into frames, stripe data, card
 * headers and history lines. Two further helpers serve card input: one turns Hangul typed by a
 * reader back into Latin keys, the other cuts the card number out of the data. Most tests are
 * table-driven, with a _data slot supplying rows to the slot of the same name.
 */
#include "DeviceSettings.h"
#include "HangulKeys.h"
#include "Johab.h"
#include "TextCodec.h"
#include "Tp3800Frames.h"

#include <QTest>

using core::Currency;
using devices::HangulToKeys;

using namespace devices;

// Byte-level helpers of the devices: the terminal's Korean code, its layouts, keys of a keyboard-type
// reader, the card number in a card's data.
class TestDeviceCodecs : public QObject
{
    Q_OBJECT

private slots:
    void toJohab_data()
    {
        QTest::addColumn<QByteArray>("cp949");
        QTest::addColumn<QByteArray>("johab");
        // Johab packs a syllable into 16 bits: a set top bit, then five bits each for initial,
        // vowel and final. For 가 these are 2, 3 and 1 (no final): 1 00010 00011 00001 = 0x8861. 각
        // has final 2 and so ends in 0x62.
        QTest::newRow("가") << core::codec::toCp949("가") << QByteArray("\x88\x61");
        QTest::newRow("각") << core::codec::toCp949("각") << QByteArray("\x88\x62");
        QTest::newRow("힝") << core::codec::toCp949("힝") << QByteArray("\xD3\xB7");
        // Outside the 2,350 of KS X 1001: the code page's extension has them under other lead bytes.
        QTest::newRow("똠") << core::codec::toCp949("똠") << QByteArray("\x99\xB1");
        QTest::newRow("뷁") << core::codec::toCp949("뷁") << QByteArray("\xA6\xCA");
        // A Hanja character becomes two blanks, as wide as the pair it replaces, so the columns
        // after it do not shift.
        QTest::newRow("Hanja pair") << core::codec::toCp949("漢") << QByteArray("  ");
        // Symbols and single jamo keep their CP949 bytes; only whole syllables are recoded.
        QTest::newRow("symbol row") << core::codec::toCp949("☎") << core::codec::toCp949("☎");
        QTest::newRow("jamo row") << core::codec::toCp949("ㄱ") << core::codec::toCp949("ㄱ");
        QTest::newRow("ASCII and Hangul") << core::codec::toCp949("A1 가-") << QByteArray("A1 \x88\x61-");
        // A lead byte without its second byte is copied as it is, and the conversion must not read
        // past the end for the missing one.
        QTest::newRow("lone lead byte at the end") << QByteArray("A\xB0") << QByteArray("A\xB0");
    }
    void toJohab()
    {
        QFETCH(QByteArray, cp949);
        QFETCH(QByteArray, johab);
        // Compared as hex, so that a failure prints readable byte values.
        QCOMPARE(ToJohab(cp949).toHex(' '), johab.toHex(' '));
    }

    // Every syllable of the code page reaches the terminal as itself.
    void everySyllableSurvives()
    {
        // Covers the whole Unicode block, 0xD7A3 - 0xAC00 + 1 = 11,172 syllables.
        QString all;
        for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
            all += QChar(c);
        const QByteArray johab = ToJohab(core::codec::toCp949(all));
        // Exactly two bytes per syllable, 22,344 in all; a syllable replaced by a single byte
        // would show here.
        QCOMPARE(johab.size(), all.size() * 2);
        QCOMPARE(core::codec::decode(johab, "JOHAB"), all);
    }

    // The width is 15 bytes, not characters. The telephone number has 11 bytes and gets 4 blanks,
    // and the 17 letters and digits lose their last 2.
    void fitToWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("fitted");
        QTest::newRow("padded") << "02-123-4567" << QByteArray("02-123-4567    ");
        QTest::newRow("cut") << "0123456789ABCDEFG" << QByteArray("0123456789ABCDE");
        // 7 syllables are 14 bytes; the 8th would be split at byte 15.
        QTest::newRow("split syllable") << "가나다라마바사아" << core::codec::toCp949("가나다라마바사") + ' ';
    }
    void fitToWidth()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, fitted);
        // The namespace is needed: inside the class the plain name would find the test slot of the
        // same name.
        QCOMPARE(devices::fitToWidth(core::codec::toCp949(text), 15), fitted);
    }

    // Undoes the Korean two-set keyboard layout. When a keyboard-type reader sends its keys while
    // Hangul input is on, the letters arrive as jamo, or joined into syllables: a and b give ㅁ and
    // ㅠ, or together 뮤.
    void hangulToKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keys");
        QTest::newRow("jamo and digits") << "ㅁ1ㅠ2"
                                         << "a1b2";
        QTest::newRow("syllable") << "뮤"
                                  << "ab";
        QTest::newRow("upper-case key") << "ㅛ"
                                        << "Y";
        // A cluster is split into its two keys: ㄷ, ㅏ, ㄹ, ㄱ are e, k, f, r.
        QTest::newRow("final consonant cluster") << "닭"
                                                 << "ekfr";
        // The vowel ㅙ is typed as ㅗ and ㅐ, so with the initial ㅇ the keys are d, h, o.
        QTest::newRow("compound vowel") << "왜"
                                        << "dho";
        QTest::newRow("Latin stays") << "AB12"
                                     << "AB12";
    }
    void hangulToKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, keys);
        QCOMPARE(HangulToKeys(typed), keys);
    }

    // The position counts from 1: place 3 with length 7 takes the third to the ninth character.
    // Data that is too short yields what is left, or an empty text.
    void cutCardNo_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cardNo");
        QTest::newRow("middle") << "1234567890" << 3 << 7 << "3456789";
        QTest::newRow("what remains") << "12345" << 3 << 7 << "345";
        QTest::newRow("nothing remains") << "12" << 3 << 7 << "";
        // Position 0 is treated as 1 and the length stays whole, giving four characters and not
        // three.
        QTest::newRow("position below 1") << "1234567890" << 0 << 4 << "1234";
    }
    void cutCardNo()
    {
        QFETCH(QString, data);
        QFETCH(int, left);
        QFETCH(int, length);
        QFETCH(QString, cardNo);
        QCOMPARE(devices::cutCardNo(data, left, length), cardNo);
    }

    // A frame is 0x02, the command, its data, 0x03 and a check byte, which is the XOR of
    // everything before it: 02 ^ 46 ^ 32 ^ 03 = 75 for the double beep.
    void frames_data()
    {
        QTest::addColumn<char>("command");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("initialize") << 'O' << QByteArray() << QByteArray("\x02\x4F\x03\x4E");
        QTest::newRow("eject") << 'X' << QByteArray() << QByteArray("\x02\x58\x03\x59");
        QTest::newRow("beep twice") << 'F' << QByteArray("2") << QByteArray("\x02\x46\x32\x03\x75");
    }
    void frames()
    {
        QFETCH(char, command);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        QCOMPARE(devices::tp3800::frame(command, data).toHex(' '), frame.toHex(' '));
    }

    void magneticData()
    {
        // Raw amounts count ten-thousandths, so 12'345'000 is 1234.5, which rounds up to 1235 and
        // is filled to eight digits.
        QCOMPARE(devices::tp3800::magneticData(1, "123", "0000042", Currency::fromRaw(12'345'000)),
                 QByteArray("01123000004206") + "00001235");
        // Only the last two digits of the issue count fit: 103 becomes 03.
        QCOMPARE(devices::tp3800::magneticData(103, "123", "0000042", {}).left(2), QByteArray("03"));
        // A balance the field cannot hold makes the data the wrong length.
        QCOMPARE(devices::tp3800::magneticData(1, "123", "0000042", Currency::fromWhole(-5)).size(), 23);
        // Nine digits, one more than the field has: 14 + 9 = 23 bytes where 22 are normal. The
        // minus sign above takes up the extra place in the same way. The balance is not cut, so
        // the length gives it away.
        QCOMPARE(devices::tp3800::magneticData(1, "123", "0000042", Currency::fromWhole(100'000'000)).size(), 23);
    }

    void cardHeader()
    {
        const QByteArray header = devices::tp3800::cardHeader("0000042", 103, "홍길동", "감사합니다");
        // Six lines of 50 bytes.
        QCOMPARE(header.size(), 300);
        // The header prints the issue count in full, (103), unlike the stripe, which keeps two
        // digits.
        QCOMPARE(Tp3800Text(header.mid(0, 50)), headerLine("카드번호 : 0000042                         (103)"));
        QCOMPARE(Tp3800Text(header.mid(50, 50)), headerLine("고객성명 : 홍길동"));
        QCOMPARE(Tp3800Text(header.mid(100, 50)), headerLine("감사합니다"));
        QCOMPARE(header.mid(150, 50), QByteArray("- - - - - - - - - - - - - - - - - - - - - - - - - "));
        QCOMPARE(Tp3800Text(header.mid(200, 50)), headerLine("월일 구분    판매금액      적립금액      적립잔액"));
        QCOMPARE(header.mid(250, 50), header.mid(150, 50));
        // A count below 10 gets a leading zero. The bracket opens at byte 43 whatever the count,
        // so a shorter one leaves more blanks behind it.
        QCOMPARE(devices::tp3800::cardHeader("0000042", 1, "홍길동", "").mid(0, 50).right(7), QByteArray("(01)   "));
        // 27 Korean characters of notice are 54 bytes: too long for the line, which is not cut.
        QCOMPARE(devices::tp3800::cardHeader("0000042", 1, "홍길동", QString(27, QChar(u'가'))).size(), 304);
    }

    void historyLine()
    {
        // The second amount is raw 12'345, that is 1.2345, and prints as 1.
        const QByteArray line = devices::tp3800::historyLine("0523", "판매", Currency::fromWhole(1234567),
                                                             Currency::fromRaw(12'345), Currency::fromWhole(-20000));
        // Date, blank and two Korean characters take 9 bytes, the three amounts 13 each,
        // right-aligned, and 2 blanks follow: 9 + 39 + 2 = 50.
        QCOMPARE(line.size(), 50);
        QCOMPARE(Tp3800Text(line), QString("0523 판매    1,234,567            1      -20,000  "));
    }

    void displayLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Four syllables take 8 bytes in either code, leaving 7 blanks.
        QTest::newRow("four syllables") << "켈보상점" << ToJohab(core::codec::toCp949("켈보상점")) + QByteArray(7, ' ');
        QTest::newRow("telephone") << "02-123-4567" << QByteArray("02-123-4567    ");
    }
    void displayLine()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(devices::tp3800::displayLine(text).toHex(' '), bytes.toHex(' '));
        QCOMPARE(bytes.size(), 15);
    }

    void errorTexts()
    {
        // The same code and text that terminalError() in the card terminal test sends and expects.
        QCOMPARE(devices::tp3800::errorText('d'), QString("카드 걸림"));
        QCOMPARE(devices::tp3800::errorText('k'), QString("알수 없는 오류"));
        QCOMPARE(devices::tp3800::errorText('v'), QString("비밀번호 틀림"));
    }

private:
    static QString Tp3800Text(const QByteArray &johab) { return core::codec::decode(johab, "JOHAB"); }
    // A header line as text: padded with blanks to 50 bytes.
    static QString headerLine(const QString &text)
    {
        // The blanks are counted from the CP949 bytes, not the characters: "고객성명 : 홍길동" has 10
        // characters but 17 bytes, so 33 blanks follow.
        return text + QString(50 - core::codec::toCp949(text).size(), QLatin1Char(' '));
    }
};

QTEST_GUILESS_MAIN(TestDeviceCodecs)
#include "tst_devicecodecs.moc"
