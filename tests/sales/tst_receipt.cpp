#include "IniFile.h"
#include "PdfWords.h"
#include "PrivateCups.h"
#include "Receipt.h"
#include "RunRecords.h"
#include "TMiniPrnter.h"
#include "TestFiles.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using core::AppPaths;
using core::Currency;
using core::IniFile;
using core::TUserInfo;
using core::userInfo;

using namespace sales;

namespace {

const QString kSeparator = QStringLiteral("- ").repeated(46) + QLatin1Char('-');

TUserInfo store()
{
    TUserInfo s;
    s.FSangho = QStringLiteral("켈보상회");
    s.FSaNo = QStringLiteral("123-45-67890");
    s.FceoName = QStringLiteral("홍길동");
    s.FJuso1 = QStringLiteral("서울시 중구");
    s.FJuso2 = QStringLiteral("1층");
    s.FTel = QStringLiteral("02-123-4567");
    s.FNotice = QStringLiteral("감사합니다");
    return s;
}

Currency won(qint64 whole)
{
    return Currency::fromWhole(whole);
}

// A cash sale of 15,000 for a customer left with 2,300 points, Thursday 14 May at 14:05.
TPrnInfo cashSale()
{
    TPrnInfo info;
    info.FCust = true;
    info.FCustCardNo = QStringLiteral("0000042");
    info.FCustName = QStringLiteral("김영희");
    info.FBonusPoint = won(2300);
    info.FSaleSumPay = won(15000);
    // The other means of payment and FMisu keep their defaults, for which the layout prints no
    // line.
    info.FCashPay = won(15000);
    info.FDamdang = QStringLiteral("김점원");
    // Printed as "05.14 14:05 (목)": the year and the 31 seconds must not show.
    info.FDateTime = QDateTime(QDate(2026, 5, 14), QTime(14, 5, 31));
    return info;
}

// Puts top, height and text into one string per line, such as "240 30 감사합니다", so that a failed
// comparison shows position and wording together.
QStringList described(const QList<ReceiptLine> &lines)
{
    QStringList out;
    for (const ReceiptLine &l : lines)
        out << QStringLiteral("%1 %2 %3").arg(l.top).arg(l.height).arg(l.text);
    return out;
}

} // namespace

class TestReceipt : public QObject
{
    Q_OBJECT

    // The system's printer queues as this test sees them: its own scheduler's one PDF queue.
    std::unique_ptr<PrivateCups> m_cups;
    QString m_cupsUnavailable;

private slots:
    void initTestCase()
    {
        m_cupsUnavailable = PrivateCups::unavailable();
        if (!m_cupsUnavailable.isEmpty())
            return;
        m_cups = std::make_unique<PrivateCups>();
        // Before the first printer query: the printing layer asks this scheduler, and only it.
        qputenv("CUPS_SERVER", QFile::encodeName(m_cups->socket()));
        QVERIFY2(m_cups->start(), qPrintable(m_cups->error()));
    }
    void cleanupTestCase() { m_cups.reset(); }

    void cashSaleLinesAndPositions()
    {
        const ReceiptLayout r = receiptLayout(cashSale(), store(), QStringLiteral("아메리카노"));
        const QList<ReceiptLine> expected {
            {40, 50, "켈보상회"},
            {90, 30, "사업자번호: 123-45-67890  대표자:홍길동"},
            {130, 30, "사업장주소: 서울시 중구 1층"},
            {170, 30, "전화 번호 : ☎ 02-123-4567"},
            {240, 30, "감사합니다"},
            {300, 12, kSeparator},
            {315, 30, "상품명     : 아메리카노"},
            {365, 40, "현금 결제 :          15,000"},
            {425, 12, kSeparator},
            {445, 30, "고객 성명 : 김영희"},
            {485, 30, "적립 금액 : 2,300"},
            {525, 12, kSeparator},
            {565, 30, "판매일 : 05.14 14:05 (목) 담당자:김점원"},
            {605, 30, "카드No.:0000042"},
        };
        QCOMPARE(described(r.lines), described(expected));
        QCOMPARE(kSeparator.size(), 93);
        // The logo, when the shop has one, 40 below the card line.
        QCOMPARE(r.logo, QRect(QPoint(60, 645), QPoint(519, 724)));
    }

    // The lines after the goods line, for payments of each kind.
    void paymentAndCustomerLines_data()
    {
        QTest::addColumn<QString>("goodsName");
        QTest::addColumn<QList<qint64>>("paid"); // cash card etc points
        QTest::addColumn<qint64>("bonus");
        QTest::addColumn<qint64>("misu");
        QTest::addColumn<qint64>("lapsing"); // soon, on 2026-06-30
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("split payment: cash, card, points; no line for 0")
            << "김치" << QList<qint64> {5000, 30000, 0, 10000} << qint64(-1500) << qint64(5000) << qint64(0)
            << QStringList {"365 40 현금 결제 :           5,000",
                            "405 40 카드 결제 :          30,000",
                            "445 40 적립금 결제 :          10,000",
                            "505 12 " + kSeparator,
                            "525 30 고객 성명 : 김영희",
                            "565 30 적립 금액 : -1,500",
                            "605 30 미수 금액 : 5,000",
                            "645 12 " + kSeparator,
                            "685 30 판매일 : 05.14 14:05 (목) 담당자:김점원",
                            "725 30 카드No.:0000042"};
        QTest::newRow("payment of a receivable")
            << "미수금 입금" << QList<qint64> {30000, 0, 0, 0} << qint64(1500) << qint64(20000) << qint64(0)
            << QStringList {"365 40 현금 결제 :          30,000",
                            "425 12 " + kSeparator,
                            "445 30 고객 성명 : 김영희",
                            "485 30 적립 금액 : 1,500",
                            "525 30 미수 금액 : 20,000",
                            "565 12 " + kSeparator,
                            "605 30 판매일 : 05.14 14:05 (목) 담당자:김점원",
                            "645 30 카드No.:0000042"};
        QTest::newRow("overpaid: no receivable line")
            << "선불 입금" << QList<qint64> {0, 0, 1234567, 0} << qint64(1234567) << qint64(-3000) << qint64(0)
            << QStringList {"365 40 기타 결제 :       1,234,567",
                            "425 12 " + kSeparator,
                            "445 30 고객 성명 : 김영희",
                            "485 30 적립 금액 : 1,234,567",
                            "525 12 " + kSeparator,
                            "565 30 판매일 : 05.14 14:05 (목) 담당자:김점원",
                            "605 30 카드No.:0000042"};
        QTest::newRow("points lapsing soon, after the receivable")
            << "김치" << QList<qint64> {30000, 0, 0, 0} << qint64(2500) << qint64(1000) << qint64(1200)
            << QStringList {"365 40 현금 결제 :          30,000",
                            "425 12 " + kSeparator,
                            "445 30 고객 성명 : 김영희",
                            "485 30 적립 금액 : 2,500",
                            "525 30 미수 금액 : 1,000",
                            "565 30 소멸 예정 : 1,200 (2026-06-30)",
                            "605 12 " + kSeparator,
                            "645 30 판매일 : 05.14 14:05 (목) 담당자:김점원",
                            "685 30 카드No.:0000042"};
        QTest::newRow("points lapsing soon, no receivable")
            << "김치" << QList<qint64> {30000, 0, 0, 0} << qint64(2500) << qint64(0) << qint64(800)
            << QStringList {"365 40 현금 결제 :          30,000",
                            "425 12 " + kSeparator,
                            "445 30 고객 성명 : 김영희",
                            "485 30 적립 금액 : 2,500",
                            "525 30 소멸 예정 : 800 (2026-06-30)",
                            "565 12 " + kSeparator,
                            "605 30 판매일 : 05.14 14:05 (목) 담당자:김점원",
                            "645 30 카드No.:0000042"};
    }
    void paymentAndCustomerLines()
    {
        QFETCH(QString, goodsName);
        QFETCH(QList<qint64>, paid);
        QFETCH(qint64, bonus);
        QFETCH(qint64, misu);
        QFETCH(qint64, lapsing);
        QFETCH(QStringList, lines);
        TPrnInfo info = cashSale();
        info.FCashPay = won(paid[0]);
        info.FCardPay = won(paid[1]);
        info.FEtcPay = won(paid[2]);
        info.FUsePoint = won(paid[3]);
        info.FBonusPoint = won(bonus);
        info.FMisu = won(misu);
        info.FLapsePoints = won(lapsing);
        if (lapsing > 0)
            info.FLapseDay = QDate(2026, 6, 30);
        const QStringList all = described(receiptLayout(info, store(), goodsName).lines);
        QCOMPARE(all.at(6), QStringLiteral("315 30 상품명     : ") + goodsName);
        QCOMPARE(all.mid(7), lines);
    }

    // Balances from the old program print as lines of their own, under the payments' layout.
    void carriedOverLines()
    {
        TPrnInfo info = cashSale();
        info.FCashPay = {};
        info.FCarriedPoints = won(1500);
        info.FCarriedMisu = won(20000);
        info.FBonusPoint = won(1500);
        info.FMisu = won(20000);
        const QStringList all = described(receiptLayout(info, store(), QStringLiteral("잔액 이월")).lines);
        QCOMPARE(all.mid(6, 6),
                 (QStringList {"315 30 상품명     : 잔액 이월", "365 40 이월 적립금 :           1,500",
                               "405 40 이월 미수금 :          20,000", "465 12 " + kSeparator,
                               "485 30 고객 성명 : 김영희", "525 30 적립 금액 : 1,500"}));
    }

    void customerBlockOff()
    {
        TPrnInfo info = cashSale();
        // Name and points go with FCust, but the card number line stays. The separator moves: with
        // the cash line at 365 the next payment would stand at 405, and the separator comes 40
        // below that, at 445.
        info.FCust = false;
        const QStringList all = described(receiptLayout(info, store(), QStringLiteral("김치")).lines);
        // The footer follows where the next payment line would have gone.
        QCOMPARE(all.mid(8),
                 (QStringList {"445 12 " + kSeparator, "485 30 판매일 : 05.14 14:05 (목) 담당자:김점원",
                               "525 30 카드No.:0000042"}));
    }

    // The printable area's offset is in device pixels: on a 600-dpi printer 100 pixels are 4.23 mm, not
    // 10 mm, and the paper's corner must land on -offset.
    void printableOffsetIsConvertedWithTheResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QPointF>("point"); // 0.1 mm from the paper's corner
        QTest::addColumn<QPointF>("device");
        QTest::newRow("paper corner, 600 dpi") << 600 << QPointF(100, 50) << QPointF(0, 0) << QPointF(-100, -50);
        // 254 units are one inch: 600 - 100 = 500 across, and two inches, 1200 - 50 = 1150 down.
        QTest::newRow("one inch in, 600 dpi") << 600 << QPointF(100, 50) << QPointF(254, 508) << QPointF(500, 1150);
        QTest::newRow("one inch in, 300 dpi") << 300 << QPointF(30, 0) << QPointF(254, 254) << QPointF(270, 300);
    }
    void printableOffsetIsConvertedWithTheResolution()
    {
        QFETCH(int, dpi);
        QFETCH(QPointF, offset);
        QFETCH(QPointF, point);
        QFETCH(QPointF, device);
        const QPointF mapped = receiptToDevice(offset, dpi).map(point);
        QVERIFY2(qAbs(mapped.x() - device.x()) < 1e-9 && qAbs(mapped.y() - device.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1,%2").arg(mapped.x()).arg(mapped.y())));
    }

    // Printed on a page whose printable area starts 7 mm in and 11 mm down, the texts still stand where
    // the receipt places them from the paper's corner.
    void printedToPdfAtTheStatedPositions()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("receipt.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageMargins(QMarginsF(7, 11, 7, 11), QPageLayout::Millimeter);
        // 46 by 8 has the proportions of the logo rectangle, 460 by 80, so it can fill it without
        // a border or distortion; black makes it easy to find on the page.
        QImage logo(46, 8, QImage::Format_RGB32);
        logo.fill(Qt::black);
        const ReceiptLayout layout = receiptLayout(cashSale(), store(), QStringLiteral("아메리카노"));
        printReceipt(printer, layout, &logo);

        const QList<Word> words = readPdf(file).words;
        // Each line where the layout puts it: its words in order on the line's top, the first at 2 mm.
        const qreal pointsPerUnit = 72 / 254.0;
        int placed = 0;
        for (const ReceiptLine &line : layout.lines) {
            // The nearest two tops, 300 and 315, are more than 4 points apart, so with half a
            // point of tolerance no word counts for two lines.
            QList<Word> onLine;
            std::copy_if(words.cbegin(), words.cend(), std::back_inserter(onLine),
                         [&](const Word &w) { return qAbs(w.box.top() - line.top * pointsPerUnit) < 0.5; });
            std::sort(onLine.begin(), onLine.end(),
                      [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
            QStringList texts;
            for (const Word &w : onLine)
                texts << w.text;
            // On a mismatch this returns from the test, so first() below is not reached with an
            // empty list. Runs of blanks yield no words, hence SkipEmptyParts.
            QCOMPARE(texts, line.text.split(QLatin1Char(' '), Qt::SkipEmptyParts));
            QVERIFY(qAbs(onLine.first().box.left() - ReceiptLayout::kLeft * pointsPerUnit) < 0.5);
            placed += int(onLine.size());
        }
        QCOMPARE(placed, words.size());

        // Fixed pitch: in "현금 결제 :          15,000" the colon stands 10 half-width cells in and the
        // amount 21 (the label's 12 and 9 blanks).
        auto leftOf = [&](const QString &text) {
            // The top is compared as well because ":" occurs on other lines too. The search must
            // hit, since its result is dereferenced; the loop above has already found both words
            // on this line.
            return std::find_if(words.cbegin(), words.cend(),
                                [&](const Word &w) {
                                    return w.text == text && qAbs(w.box.top() - 365 * pointsPerUnit) < 0.5;
                                })
                ->box.left();
        };
        // Hangul takes two cells and the rest one: 4 + 1 + 4 + 1 = 10 before the colon. Measuring
        // the cell from the printed colon spares the test any knowledge of the font's size.
        const qreal start = ReceiptLayout::kLeft * pointsPerUnit, cell = (leftOf(":") - start) / 10;
        QVERIFY2(qAbs(leftOf("15,000") - (start + 21 * cell)) < 0.1,
                 qPrintable(QStringLiteral("%1 %2").arg(leftOf("15,000")).arg(cell)));

        // The logo fills its rectangle: rendered at 254 dpi one pixel is 0.1 mm from the paper's corner.
        QProcess render;
        // Needs pdftoppm on the path. The cut of 600 by 800 pixels is 60 by 80 mm, enough to hold
        // the logo down to 724; -singlefile keeps a page number out of the file name.
        render.start(QStringLiteral("pdftoppm"),
                     {"-r", "254", "-x", "0", "-y", "0", "-W", "600", "-H", "800", "-png", "-singlefile", file,
                      dir.filePath(QStringLiteral("page"))});
        QVERIFY(render.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QCOMPARE(page.size(), QSize(600, 800));
        auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
        // Two pixels in from two corners, and the middle; the points outside lie three or four
        // pixels off each side. The edge itself is left out, as smoothing may blur it.
        for (const QPoint &inside : {QPoint(62, 647), QPoint(517, 722), QPoint(290, 685)})
            QVERIFY2(dark(inside.x(), inside.y()), qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
        for (const QPoint &outside : {QPoint(57, 685), QPoint(523, 685), QPoint(290, 641), QPoint(290, 728)})
            QVERIFY2(!dark(outside.x(), outside.y()),
                     qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
    }

    void printerComesFromTheDeviceSettings()
    {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QCOMPARE(TMiniPrnter(paths).printerIndex(), 0);
        IniFile(paths.confFileName()).writeInteger(QStringLiteral("Printer"), QStringLiteral("indx"), 3);
        QCOMPARE(TMiniPrnter(paths).printerIndex(), 3);
    }

    // The receipt goes through the system's queue (CUPS, to a PDF file) and reads back as laid out: each
    // line's words in order at the line's top, from the paper's corner.
    void printedThroughTheSystemQueue_data()
    {
        QTest::addColumn<QString>("name"); // "Printer"/"Name"; @ stands for the test's queue
        QTest::addColumn<int>("index"); // "Printer"/"indx"; -1: not written
        QTest::addColumn<QString>("missing"); // the refusal when no queue is found; empty: printed
        QTest::newRow("queue by name") << "@" << 5 << "";
        QTest::newRow("queue by number") << "" << 0 << "";
        QTest::newRow("no printer chosen: the first queue") << "" << -1 << "";
        QTest::newRow("named queue gone") << "KelvoNoSuchQueue" << 0
                                          << "영수증 프린터를 찾을 수 없습니다. (KelvoNoSuchQueue)\r\n메뉴의 기초항목 > 장비설정에서 "
                                             "영수증 프린터를 선택하세요.";
        QTest::newRow("number beyond the queues") << "" << 1
                                                  << "영수증 프린터를 찾을 수 없습니다. (프린터 번호 1)\r\n메뉴의 기초항목 > "
                                                     "장비설정에서 영수증 프린터를 선택하세요.";
    }
    void printedThroughTheSystemQueue()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, missing);
        if (!m_cups)
            QSKIP(qPrintable(QStringLiteral("no CUPS queue to print on: ") + m_cupsUnavailable));
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        IniFile conf(paths.confFileName());
        if (!name.isEmpty())
            conf.writeString(QStringLiteral("Printer"), QStringLiteral("Name"), name == "@" ? m_cups->queue() : name);
        if (index >= 0)
            conf.writeInteger(QStringLiteral("Printer"), QStringLiteral("indx"), index);
        userInfo() = store();
        try {
            TMiniPrnter(paths).DoMiniPrnter(cashSale(), QStringLiteral("아메리카노"));
            QVERIFY2(missing.isEmpty(), "printed although no queue should have been found");
        } catch (const ReceiptPrinterMissing &e) {
            QCOMPARE(e.message(), missing);
            return;
        }
        const QString file = m_cups->waitForPdf();
        QVERIFY2(!file.isEmpty(), qPrintable(m_cups->errorLog()));

        const PrintedPdf printed = readPdf(file);
        QCOMPARE(printed.pages(), 1);
        const ReceiptLayout layout = receiptLayout(cashSale(), store(), QStringLiteral("아메리카노"));
        // The queue's PostScript step keeps the Korean words' characters but not those of every word
        // of digits (they come back as drawings without characters): the Korean words are read back
        // as text at their places, the whole page is compared as a picture below.
        const qreal pointsPerUnit = 72 / 254.0;
        static const QRegularExpression word(QStringLiteral("\\S+"));
        int korean = 0;
        const auto hangul = [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; };
        for (const ReceiptLine &line : layout.lines) {
            for (const QRegularExpressionMatch &m : word.globalMatch(line.text)) {
                // The word's Korean beginning, e.g. "사업자번호" of "사업자번호:".
                const QString text = m.captured();
                const QString start = text.left(int(std::find_if_not(text.cbegin(), text.cend(), hangul) - text.cbegin()));
                if (start.isEmpty())
                    continue;
                const bool placed = std::any_of(printed.words.cbegin(), printed.words.cend(), [&](const Word &w) {
                    return w.text.startsWith(start) && qAbs(w.box.top() - line.top * pointsPerUnit) < 1.0
                        && (m.capturedStart() > 0 || qAbs(w.box.left() - ReceiptLayout::kLeft * pointsPerUnit) < 1.0);
                });
                QVERIFY2(placed, qPrintable(QStringLiteral("\"%1\" of \"%2\" not read back at its place").arg(start, line.text)));
                ++korean;
            }
        }
        QVERIFY(korean >= 10);

        // The same receipt printed straight to a PDF file looks the same, digits included: both are
        // drawn from the paper's corner, whatever margins the queue's paper has.
        QTemporaryDir dir2;
        const QString direct = dir2.filePath(QStringLiteral("direct.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(direct);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printReceipt(printer, layout, nullptr);
        const auto render = [&](const QString &pdf) {
            QProcess p;
            p.start(QStringLiteral("pdftoppm"), {"-r", "300", "-gray", "-png", "-singlefile", pdf, pdf});
            p.waitForFinished(60000);
            return QImage(pdf + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
        };
        const QImage queued = render(file), straight = render(direct);
        QCOMPARE(queued.size(), straight.size());
        // A dark pixel of one page with no dark pixel at or next to it on the other: the two
        // rasterisations' edges differ by a pixel (about 10 such pixels for the same receipt), one
        // digit changed in the amount by some 70.
        const auto strays = [](const QImage &a, const QImage &b) {
            int n = 0;
            for (int y = 1; y + 1 < a.height(); ++y) {
                const uchar *row = a.constScanLine(y);
                for (int x = 1; x + 1 < a.width(); ++x) {
                    if (row[x] >= 128)
                        continue;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy) {
                        const uchar *other = b.constScanLine(y + dy);
                        near = other[x - 1] < 128 || other[x] < 128 || other[x + 1] < 128;
                    }
                    n += !near;
                }
            }
            return n;
        };
        const int lost = strays(straight, queued), added = strays(queued, straight);
        QVERIFY2(lost + added < 30, qPrintable(QStringLiteral("%1 pixels missing, %2 more").arg(lost).arg(added)));
    }

    // The printing layer's refusals reach the caller.
    void printingErrorsReachTheCaller_data()
    {
        QTest::addColumn<QByteArray>("logo"); // contents of image/logo.bmp; none when null
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer with that number")
            << QByteArray() << "영수증 프린터를 찾을 수 없습니다. (프린터 번호 99)";
        QTest::newRow("logo that is no picture") << QByteArray("BM not a bitmap") << "로고 그림을 읽을 수 없습니다.";
    }
    void printingErrorsReachTheCaller()
    {
        QFETCH(QByteArray, logo);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        // Printer 99 is set in both cases, yet the second expects the logo's message: the picture
        // is checked before the printer is looked up.
        IniFile(paths.confFileName()).writeInteger(QStringLiteral("Printer"), QStringLiteral("indx"), 99);
        if (!logo.isNull()) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("image")));
            QVERIFY(writeFileBytes(paths.inProgramDir(QStringLiteral("image/logo.bmp")), logo));
        }
        try {
            TMiniPrnter(paths).DoMiniPrnter(cashSale(), QStringLiteral("김치"));
            QFAIL("printed");
        } catch (const PrintError &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
