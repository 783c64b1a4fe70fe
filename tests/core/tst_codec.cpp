/*
 * Pins the conversion between QString and the Korean code page 949 byte by byte, in both
 * directions, and the check that tells UTF-8 from other bytes. The converters return text even
 * when something cannot be coded, so a caller learns of a loss through the ok flag alone.
 */
#include "TextCodec.h"

#include <QTest>

class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    void cp949RoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("A1;") << QByteArray("A1;");
        QTest::newRow("KS X 1001 syllable") << QStringLiteral("가") << QByteArray("\xB0\xA1");
        // Outside the 2,350 of KS X 1001: the code page's extension area.
        QTest::newRow("extension syllable") << QStringLiteral("똠") << QByteArray("\x8C\x63");
        QTest::newRow("mixed") << QStringLiteral("홍길동 010") << QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF 010");
    }
    void cp949RoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        bool ok = false;
        QCOMPARE(core::codec::toCp949(text, &ok), bytes);
        QVERIFY(ok);
        QCOMPARE(core::codec::fromCp949(bytes, &ok), text);
        QVERIFY(ok);
    }

    void whatCannotBeCodedIsMarkedAndReported()
    {
        // Preset to the opposite of what is expected, so the codec itself has to clear it. The
        // emoji is two UTF-16 units but gives one question mark.
        bool ok = true;
        QCOMPARE(core::codec::toCp949(QStringLiteral("a😀b"), &ok), QByteArray("a?b"));
        QVERIFY(!ok);
        ok = true;
        // A lead byte without its trail byte, then a lone lead byte at the end.
        QCOMPARE(core::codec::fromCp949(QByteArray("\xB0 A\xB0"), &ok), QStringLiteral("\uFFFD A\uFFFD"));
        QVERIFY(!ok);
    }

    void utf8Validity()
    {
        QVERIFY(core::codec::isValidUtf8(QStringLiteral("고객").toUtf8()));
        QVERIFY(core::codec::isValidUtf8("\xEF\xBB\xBF" + QStringLiteral("고객").toUtf8()));
        // 0xB0 is a continuation byte in UTF-8 and cannot start a character.
        QVERIFY(!core::codec::isValidUtf8(QByteArray("\xB0\xA1")));
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
