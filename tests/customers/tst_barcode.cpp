#include "Barcode.h"
#include "BarcodeReader.h"

#include <QTest>
#include <zint.h>

#include <memory>

namespace {

// The bar and space widths of what zint itself makes of a text.
QList<int> zintElements(int symbology, const QByteArray &data)
{
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> z(ZBarcode_Create(), ZBarcode_Delete);
    z->symbology = symbology;
    if (ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
        >= ZINT_ERROR)
        return {};
    QList<int> runs;
    for (int i = 0; i < z->width; ++i) {
        const bool dark = (z->encoded_data[0][i / 8] >> (i % 8)) & 1;
        if (runs.isEmpty() || dark != (runs.size() % 2 == 1))
            runs.append(0);
        ++runs.last();
    }
    return runs;
}

} // namespace

class TestBarcode : public QObject
{
    Q_OBJECT

private slots:
    // An 8-digit card number in Code 39 reads back as the number alone: start, eight characters and
    // stop, no check character. Each character is six narrow and three wide elements and a narrow gap.
    void code39ReadsBackWithoutCheckCharacter()
    {
        const barcode::Symbol symbol = barcode::code39(QStringLiteral("12345678"), 3);
        QCOMPARE(symbol.elements.size(), 10 * 10 - 1);
        QCOMPARE(symbol.modules(), 10 * (6 + 3 * 3 + 1) - 1);
        QCOMPARE(symbol.elements.count(3), 10 * 3);
        const QImage picture = barcode::render(symbol, {4, 200, {40, 20}, false, 10});
        QCOMPARE(picture.size(), QSize(symbol.modules() * 4 + 80, 240));
        QCOMPARE(readBarcodes(picture), QStringList {"CODE-39:12345678"});
    }

    void code39Refusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("hash") << "1234#678";
        QTest::newRow("Korean") << "카드1234";
        QTest::newRow("empty") << "";
    }

    void code39Refusals()
    {
        QFETCH(QString, text);
        try {
            barcode::code39(text, 3);
            QFAIL("encoded");
        } catch (const barcode::BarcodeError &e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    // Set A throughout: the same bars as zint's Code 128 for a text that begins with a control
    // character (which only set A carries, so zint starts in A and, kept from set C, stays there).
    void code128AMatchesZint_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("card number") << QByteArray("\x01"
                                                   "12345678");
        QTest::newRow("letters and signs") << QByteArray("\x01"
                                                         "ABC-123 XYZ/+%.");
        // Every set A character, in two symbols (zint takes at most 60 symbol characters).
        QByteArray controls("\x01"), printable("\x01");
        for (char c = 1; c <= 95; ++c)
            (c < 48 ? controls : printable) += c;
        QTest::newRow("control characters and signs") << controls;
        QTest::newRow("digits, capitals and signs") << printable;
    }

    void code128AMatchesZint()
    {
        QFETCH(QByteArray, text);
        const barcode::Symbol symbol = barcode::code128A(QString::fromLatin1(text));
        QCOMPARE(symbol.elements, zintElements(BARCODE_CODE128B, text));
    }

    void code128AReadsBack()
    {
        const barcode::Symbol symbol = barcode::code128A(QStringLiteral("12345678"));
        // Start A, eight characters, check character: 11 modules each; the stop pattern 13.
        QCOMPARE(symbol.modules(), 10 * 11 + 13);
        const QImage picture = barcode::render(symbol, {1, 60, {10, 10}, true, 10});
        QCOMPARE(picture.width(), symbol.modules() + 20);
        QVERIFY(picture.height() > 60 + 20);
        QCOMPARE(readBarcodes(picture.scaled(picture.size() * 3)), QStringList {"CODE-128:12345678"});
    }

    void code128ARefusesWhatSetACannotCarry()
    {
        for (const QString &text : {QStringLiteral("abc"), QStringLiteral("번호"), QString()}) {
            try {
                barcode::code128A(text);
                QFAIL(qPrintable(text));
            } catch (const barcode::BarcodeError &) {
            }
        }
    }
};

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
