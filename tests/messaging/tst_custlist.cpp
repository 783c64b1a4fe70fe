/*
 * Builds recipient lists in memory and compares what they store, encode and write with results
 * worked out by hand. Recipients pass through append, which shortens names, refuses telephones
 * that are too long and numbers the rows; encode then turns the list into tagged binary data and
 * write puts that data into a file. Expected bytes come from a small hex-and-text notation, with
 * the constant field definitions kept in one shared header. The tests at the end feed single
 * values to the tagged writer, so a wrong tag or length shows up there without a whole list around
 * it.
 */
#include "CustListFile.h"
#include "Recipients.h"
#include "TaggedStream.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using messaging::TaggedWriter;
using messaging::TRecipient;
using messaging::TRecipientList;

namespace {

// A fixture written out by hand: hex bytes, and 'text' for its ASCII bytes.
QByteArray bytes(std::initializer_list<const char *> parts)
{
    // Reads each part from left to right: spaces are skipped, quoted text is copied as it stands,
    // and anything else is taken as a pair of hex digits. A quote has to close within its own
    // part, because the search for its end does not reach into the next one.
    QByteArray out;
    for (const char *part : parts) {
        const QByteArray p(part);
        for (qsizetype i = 0; i < p.size();) {
            if (p[i] == ' ') {
                ++i;
            } else if (p[i] == '\'') {
                const qsizetype end = p.indexOf('\'', i + 1);
                out += p.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                // Two digits are used per turn, so a run such as 0A000000 gives four bytes, while
                // a space inside a pair would break it.
                out += QByteArray::fromHex(p.mid(i, 2));
                i += 2;
            }
        }
    }
    return out;
}

// Field definition: name, type name, size, display name, edit mask "", display width, required,
// read-only, kind "Data", default expression "".
const QByteArray kHeader = bytes({
    "'TPF0'",
    "03 FB 00",
    "01",
    "06 03 'Num'           06 07 'AutoInc'  02 00 06 03 'Num'           12 00000000 02 0A 08 08 06 04 'Data' 12 "
    "00000000",
    "06 08 'CUSTNAME'      06 06 'String'   02 14 06 08 'CUSTNAME'      12 00000000 02 14 09 08 06 04 'Data' 12 "
    "00000000",
    "06 02 'HP'            06 06 'String'   02 0F 06 02 'HP'            12 00000000 02 0F 08 08 06 04 'Data' 12 "
    "00000000",
    "06 0D 'YEYAKDATETIME' 06 08 'DateTime' 02 00 06 0D 'YEYAKDATETIME' 12 00000000 02 12 08 08 06 04 'Data' 12 "
    "00000000",
    "06 09 'YBIRTHDAY'     06 04 'Date'     02 00 06 09 'YBIRTHDAY'     12 00000000 02 0A 08 08 06 04 'Data' 12 "
    "00000000",
    "06 09 'YMARRYDAY'     06 04 'Date'     02 00 06 09 'YMARRYDAY'     12 00000000 02 0A 08 08 06 04 'Data' 12 "
    "00000000",
    "06 06 'ENDDAY'        06 04 'Date'     02 00 06 06 'ENDDAY'        12 00000000 02 0A 08 08 06 04 'Data' 12 "
    "00000000",
    "00",
    "01 06 04 'indx' 06 03 'Num' 06 04 'indx' 08 08 08 08 00",
    "01 02 07 02 0E 02 01 02 01 02 0B 02 09 02 09 02 09 00",
});

} // namespace

class TestCustList : public QObject
{
    Q_OBJECT

private slots:
    void threeRowsByteForByte()
    {
        // Rows get Num 0, 1 and 2 in the order they are appended, and the expected records below
        // rely on that order.
        TRecipientList list;
        TRecipient first {.CUSTNAME = QStringLiteral("홍길동"), .HP = QStringLiteral("010-1234-5678")};
        first.YBIRTHDAY = QDate(2024, 5, 1); // day 45413
        QVERIFY(list.append(first));
        QVERIFY(list.append(TRecipient {.CUSTNAME = QStringLiteral("Kim민수"), .HP = QString()}));
        QVERIFY(list.append(
            TRecipient {.CUSTNAME = QStringLiteral("가나다라마바사아자차카"), .HP = QStringLiteral("01098765432")}));

        // The three names cover different text forms. "Kim민수" takes 3 + 2 * 3 = 9 bytes in UTF-8
        // but 5 * 2 = 10 in UTF-16, so the shorter UTF-8 is expected; the purely Korean names are
        // shorter in UTF-16. An empty telephone is still written as a value, 08 followed by empty
        // text, whereas a missing date is a lone 09.
        const QByteArray expected = kHeader
            + bytes({
                "01",
                // record 0: Korean name as UTF-16, telephone as a short string, a birthday
                "01 02 00 08 02 00 08 12 03000000 4DD6 38AE D9B3 08 06 0D '010-1234-5678'",
                "09 08 05 000000000000 65B1 0E40 09 09 00",
                // record 1: mixed name as UTF-8, empty telephone present, no dates
                "01 02 00 08 02 01 08 14 09000000 'Kim' EBAFBC EC8898 08 12 00000000",
                "09 09 09 09 00",
                // record 2: eleven syllables kept to the ten that fit 20 bytes
                "01 02 00 08 02 02 08 12 0A000000 00AC 98B0 E4B2 7CB7 C8B9 14BC ACC0 44C5 90C7 28CC",
                "08 06 0B '01098765432' 09 09 09 09 00",
                "00",
            });
        // Comparing spaced hex instead of raw bytes keeps a failure message readable.
        QCOMPARE(messaging::custlist::encode(list).toHex(' '), expected.toHex(' '));
    }

    void dateAndTimeIsDayNumberWithFraction()
    {
        TRecipientList list;
        TRecipient r {.CUSTNAME = QStringLiteral("A"), .HP = QString()};
        // 18:00 is three quarters of a day, so the value is 45413 + 0.75.
        r.YEYAKDATETIME = QDateTime(QDate(2024, 5, 1), QTime(18, 0));
        // Days are counted from this date, so it encodes as the number 0. It must still come out
        // as a value and not be mistaken for a date that was not set.
        r.ENDDAY = QDate(1899, 12, 30);
        QVERIFY(list.append(r));
        const QByteArray records = bytes({
            "01 01 02 00 08 02 00 08 06 01 'A' 08 12 00000000",
            "08 05 0000000000C0 65B1 0E40", // 45413.75
            "09 09",
            "08 05 0000000000000000 0000", // day zero
            "00 00",
        });
        QCOMPARE(messaging::custlist::encode(list).toHex(' '), (kHeader + records).toHex(' '));
    }

    // Names and numbers are for this user only: a new file, and one that others could read before.
    void writtenFileIsPrivateAndReplacesAnEarlierOne_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("new file") << false;
        QTest::newRow("over a file readable by all") << true;
    }

    void writtenFileIsPrivateAndReplacesAnEarlierOne()
    {
        QFETCH(bool, earlier);
        QTemporaryDir dir;
        const QString file = dir.filePath(QLatin1String(messaging::custlist::kFileName));
        TRecipientList list;
        list.append(TRecipient {.CUSTNAME = QStringLiteral("홍길동"), .HP = QStringLiteral("010-1234-5678")});
        if (earlier) {
            // The old content is longer than the new list, so any of it left behind would fail the
            // byte comparison.
            QVERIFY(writeFileBytes(file, QByteArray(4096, 'x')));
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // Under mask 022 an ordinarily created file would be 0644, so a result of 0600 has to come
        // from write itself. The result is held in a variable and the mask put back before it is
        // checked, since a failed QVERIFY2 returns at once and would leave the changed mask to
        // later tests.
        const mode_t oldMask = ::umask(022);
        QString error;
        const bool written = messaging::custlist::write(file, list, &error);
        ::umask(oldMask);
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(fileBytes(file), messaging::custlist::encode(list));
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // st_mode also carries the file type, so only the permission bits are compared.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    void namesAreCutAtACharacterBoundary_data()
    {
        // The limit is 20 bytes, with a syllable counting as two and a letter as one. "a" plus ten
        // syllables makes 21; cutting at 20 would halve the last syllable, so it is dropped whole
        // and 19 bytes remain.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fits") << QStringLiteral("홍길동") << QStringLiteral("홍길동");
        QTest::newRow("11 syllables") << QStringLiteral("가나다라마바사아자차카")
                                      << QStringLiteral("가나다라마바사아자차");
        QTest::newRow("cut would split a syllable")
            << QStringLiteral("a가나다라마바사아자차") << QStringLiteral("a가나다라마바사아자");
        QTest::newRow("21 letters") << QStringLiteral("abcdefghijklmnopqrstu")
                                    << QStringLiteral("abcdefghijklmnopqrst");
        QTest::newRow("empty") << QString() << QString();
    }

    void namesAreCutAtACharacterBoundary()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        TRecipientList list;
        QVERIFY(list.append(TRecipient {.CUSTNAME = name, .HP = QStringLiteral("010")}));
        // The shortening is visible in the stored row, so it happens in append, which still
        // reports success.
        QCOMPARE(list.rows().front().CUSTNAME, stored);
    }

    void telephonesThatDoNotFitAreLeftOut_data()
    {
        // The limit is 15 bytes. Unlike a name, a telephone is not shortened, as a cut number
        // would be a different number.
        QTest::addColumn<QString>("hp");
        QTest::addColumn<bool>("kept");
        QTest::newRow("mobile") << QStringLiteral("010-1234-5678") << true;
        QTest::newRow("exactly 15 bytes") << QStringLiteral("010-12345-67890") << true;
        QTest::newRow("international, 16 bytes") << QStringLiteral("+82-10-1234-5678") << false;
    }

    void telephonesThatDoNotFitAreLeftOut()
    {
        QFETCH(QString, hp);
        QFETCH(bool, kept);
        TRecipientList list;
        // A valid recipient on either side shows that a refusal in the middle disturbs neither
        // neighbour.
        QVERIFY(list.append(TRecipient {.CUSTNAME = QStringLiteral("앞"), .HP = QStringLiteral("010")}));
        QCOMPARE(list.append(TRecipient {.CUSTNAME = QStringLiteral("홍길동"), .HP = hp}), kept);
        QVERIFY(list.append(TRecipient {.CUSTNAME = QStringLiteral("뒤"), .HP = QStringLiteral("011")}));
        QCOMPARE(list.leftOut(), kept ? 0 : 1);
        QCOMPARE(int(list.rows().size()), kept ? 3 : 2);
        // After a refusal, index 1 holds the recipient appended last, so the number is compared
        // only when the middle one was kept.
        if (kept)
            QCOMPARE(list.rows()[1].HP, hp);
        // With the middle recipient refused, the last one gets Num 1, not 2.
        QCOMPARE(list.rows().back().Num, int(list.rows().size()) - 1); // numbers stay gapless
    }

    void taggedValues_data()
    {
        // The type held by the variant selects the writer method, so integers must be given as int
        // and floats as double.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("0") << QVariant(0) << bytes({"02 00"});
        QTest::newRow("-128") << QVariant(-128) << bytes({"02 80"});
        QTest::newRow("127") << QVariant(127) << bytes({"02 7F"});
        // Integers take the smallest signed size of one, two or four bytes, low byte first. 128 is
        // past the one-byte maximum of 127 and so needs two.
        QTest::newRow("128") << QVariant(128) << bytes({"03 80 00"});
        QTest::newRow("-129") << QVariant(-129) << bytes({"03 7F FF"});
        QTest::newRow("32767") << QVariant(32767) << bytes({"03 FF 7F"});
        QTest::newRow("32768") << QVariant(32768) << bytes({"04 00 80 00 00"});
        QTest::newRow("-32769") << QVariant(-32769) << bytes({"04 FF 7F FF FF"});
        QTest::newRow("empty text") << QVariant(QString()) << bytes({"12 00000000"});
        QTest::newRow("ASCII") << QVariant(QStringLiteral("HP")) << bytes({"06 02 'HP'"});
        QTest::newRow("one syllable") << QVariant(QStringLiteral("홍")) << bytes({"12 01000000 4DD6"});
        // Both forms need 4 bytes here, and a tie goes to UTF-16. Its length field counts
        // characters, 2, while the UTF-8 form in the next row counts bytes, 5.
        QTest::newRow("letter and syllable: UTF-8 not shorter")
            << QVariant(QStringLiteral("a홍")) << bytes({"12 02000000 6100 4DD6"});
        QTest::newRow("two letters and a syllable: UTF-8 shorter")
            << QVariant(QStringLiteral("ab홍")) << bytes({"14 05000000 'ab' ED998D"});
        // 256 does not fit the one-byte length of the short form, so another tag with a four-byte
        // length is expected.
        QTest::newRow("256 letters") << QVariant(QString(256, QLatin1Char('a')))
                                     << bytes({"0C 00010000"}) + QByteArray(256, 'a');
        QTest::newRow("float 0") << QVariant(0.0) << bytes({"05 0000000000000000 0000"});
        // Floats are ten bytes, low byte first; the sign is the top bit of the last byte, which
        // makes it BF instead of 3F.
        QTest::newRow("float -1.5") << QVariant(-1.5) << bytes({"05 00000000000000C0 FFBF"});
    }

    void taggedValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        TaggedWriter w;
        // Whatever is neither int nor double is written as text, so a row with another numeric
        // type would test the wrong method.
        if (value.typeId() == QMetaType::Int)
            w.writeInteger(value.toInt());
        else if (value.typeId() == QMetaType::Double)
            w.writeFloat(value.toDouble());
        else
            w.writeText(value.toString());
        QCOMPARE(w.bytes().toHex(' '), expected.toHex(' '));
    }
};

// The tests need no display, so the main function is the one without a GUI application.
QTEST_GUILESS_MAIN(TestCustList)
#include "tst_custlist.moc"
