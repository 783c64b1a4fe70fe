/*
 * Prints a small receivables list to PDF and checks where its words land on the page. A Fixture
 * holds the model, the table description and the options; print() sets up a printer from them,
 * runs printTable and reads the file back as words with page and box. The tests then compare those
 * boxes with the margins and with each other, in points. The preview test takes another route: it
 * reads the page layout and page count from the open dialog and prints again on that layout to
 * compare.
 */
#include "DialogHook.h"
#include "PdfWords.h"
#include "ReportDialogs.h"
#include "ReportTestModel.h"
#include "TablePrinter.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;

namespace {

// The wrapping test looks up each of these words with only(), so no word may occur twice here or
// match another text on the printed page.
QString longMemo()
{
    return QStringLiteral(
        "이 고객은 매주 화요일 오후에 방문하며 계좌 결제를 선호하고 포인트 적립 문자 수신을 원합니다");
}

// A receivables list: a key, a name, a memo (one of them long enough to wrap), two amounts under one
// upper title, and a "합계" footer row.
struct Fixture
{
    // Row numbers are padded to three digits, which makes each name a distinct word: row 7 reads
    // 고객007호, 7, 메모7, 7,007 and 7.25. Row 5 alone gets the long memo, so a fixture needs at least
    // five rows to show wrapping. The widths add up to 440 and are multiplied by widthFactor,
    // which keeps their proportions.
    explicit Fixture(int rows, int widthFactor = 1)
        : model(5)
    {
        for (int i = 1; i <= rows; ++i) {
            model.addRow({{QStringLiteral("고객%1호").arg(i, 3, 10, QLatin1Char('0')), {}},
                          {QString::number(i), i},
                          {i == 5 ? longMemo() : QStringLiteral("메모%1").arg(i), {}},
                          {QStringLiteral("%1,%2").arg(i).arg(i % 1000, 3, 10, QLatin1Char('0')), {}},
                          {QStringLiteral("%1.25").arg(i), {}}});
        }
        // The table points at this object's own model, so the Fixture must outlive its use, and a
        // copy's table would still refer to the first one's model.
        table.model = &model;
        table.title = QStringLiteral("미수 고객 현황");
        table.columns = {
            {0, QStringLiteral("성명"), Qt::AlignLeft, 90 * widthFactor},
            {1, QStringLiteral("번호"), Qt::AlignRight, 50 * widthFactor},
            {2, QStringLiteral("메모"), Qt::AlignLeft, 120 * widthFactor},
            {3, QStringLiteral("입금금액|현금"), Qt::AlignRight, 90 * widthFactor},
            {4, QStringLiteral("입금금액|카드"), Qt::AlignRight, 90 * widthFactor},
        };
        // Four cells for five columns: the last column has no total.
        table.footerRows = {{QStringLiteral("합계"), QString(), QString(), QStringLiteral("999,999")}};
        options.printDate = QDate(2024, 3, 5);
        // Left, top, right, bottom. Left and right differ on purpose for the checks below: text
        // centred between the margins sits 1 mm to the right of the paper's middle.
        options.margins = QMarginsF(10, 12, 8, 12);
    }

    ReportTestModel model;
    ReportTable table;
    PrintOptions options;
};

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Prints the table to a PDF the way the preview's printer is set up, and reads it back.
    PrintedPdf print(const Fixture &f, int *pages)
    {
        // Each call writes over the same file, so a result has to be read back before the next
        // print.
        const QString file = m_dir.filePath(QStringLiteral("list.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The layout has to be on the printer before printTable starts painting, as the page size
        // and margins decide where rows break.
        setUpPrinter(printer, f.table, f.options);
        *pages = printTable(f.table, f.options, printer);
        return readPdf(file);
    }

private slots:
    void twoPagesCarryTitleDateRowsTitlesAndPageNumbers()
    {
        Fixture f(90);
        int pages = 0;
        const PrintedPdf pdf = print(f, &pages);
        QCOMPARE(pages, 2);
        QCOMPARE(pdf.pages(), 2);

        for (const char *word : {"미수", "현황", "출력일", "2024-03-05"})
            QCOMPARE(pdf.find(QString::fromUtf8(word), 1).size(), 1);
        // The print date belongs to the first page only, unlike the column titles.
        QVERIFY(pdf.find(QStringLiteral("출력일"), 2).isEmpty());
        QVERIFY(sameLine(pdf.only(QStringLiteral("출력일")), pdf.only(QStringLiteral("2024-03-05"))));

        // Column titles at the top of both pages, above every row of the page.
        for (int page = 1; page <= 2; ++page) {
            // Starts at the foot of the page and moves up to the highest row name. The prefix
            // matches 고객001호 to 고객090호, but not the plain 고객 in the report's title.
            qreal firstRow = pdf.pageSize.height();
            for (const Word &w : pdf.words) {
                if (w.page == page && w.text.startsWith(QStringLiteral("고객0")))
                    firstRow = std::min(firstRow, w.box.top());
            }
            for (const char *title : {"성명", "번호", "메모", "입금금액", "현금", "카드"}) {
                const Word w = pdf.only(QString::fromUtf8(title), page);
                // The page is checked as well because an empty box has its bottom at 0 and would
                // pass as above the rows.
                QVERIFY2(w.page == page && w.box.bottom() < firstRow, title);
            }
            // "Page. N" centred between the margins at the foot of the page.
            const Word footer = pdf.only(QStringLiteral("Page."), page);
            QVERIFY(footer.box.top() > pdf.pageSize.height() - 12 * kPointsPerMm - 20);
            QVERIFY(pdf.onLineWith(QString::number(page), footer));
            // On page 1 the text "1" is also the number of the first row, so only the one on the
            // footer's line is measured. The middle is taken from the left of "Page." to the right
            // of the number.
            for (const Word &number : pdf.find(QString::number(page), page)) {
                if (sameLine(number, footer))
                    QVERIFY(qAbs((footer.box.left() + number.box.right()) / 2
                                 - (pdf.pageSize.width() + (10 - 8) * kPointsPerMm) / 2)
                            < 1.5);
            }
        }
        QVERIFY(pdf.find(QStringLiteral("Page."), 3).isEmpty());

        // Every row once, whole on one line, in order; the footer after the last row.
        Word previous {1, {}, {}};
        for (int i = 1; i <= 90; ++i) {
            const Word name = pdf.only(QStringLiteral("고객%1호").arg(i, 3, 10, QLatin1Char('0')));
            QVERIFY(name.page > 0);
            for (const QString &cell : {QString::number(i), QStringLiteral("%1.25").arg(i)})
                QVERIFY2(pdf.onLineWith(cell, name), qPrintable(cell));
            // Heights start again at the top of a new page, so they are compared only between rows
            // on the same page.
            QVERIFY(name.page > previous.page || name.box.top() > previous.box.bottom());
            previous = name;
        }
        const Word sum = pdf.only(QStringLiteral("합계"));
        QCOMPARE(sum.page, 2);
        QVERIFY(sum.box.top() > previous.box.bottom());
        QVERIFY(sameLine(sum, pdf.only(QStringLiteral("999,999"))));
    }

    // Narrow or many times wider than the page, the grid spans exactly the width between the margins.
    void gridIsFittedToThePageWidth_data()
    {
        QTest::addColumn<int>("widthFactor");
        QTest::newRow("narrower than the page") << 1;
        QTest::newRow("four times wider") << 4;
    }
    void gridIsFittedToThePageWidth()
    {
        QFETCH(int, widthFactor);
        Fixture f(3, widthFactor);
        int pages = 0;
        const PrintedPdf pdf = print(f, &pages);
        // Cell text stands 0.8 mm inside the grid line. The first column's text should therefore
        // begin at 10.8 mm, and the last column's should end 8.8 mm before the paper's right edge.
        const qreal pad = 0.8 * kPointsPerMm;
        const Word left = pdf.only(QStringLiteral("고객001호"));
        QVERIFY2(qAbs(left.box.left() - (10 * kPointsPerMm + pad)) < 1.5, qPrintable(QString::number(left.box.left())));
        // The last column is right-aligned, so the right end of its text shows where the grid
        // ends.
        const Word right = pdf.only(QStringLiteral("1.25"));
        const qreal pageRight = pdf.pageSize.width() - 8 * kPointsPerMm - pad;
        QVERIFY2(qAbs(right.box.right() - pageRight) < 1.5, qPrintable(QString::number(right.box.right())));
        // The upper title sits over the middle of its two columns.
        const qreal between
            = (pdf.only(QStringLiteral("현금")).box.center().x() + pdf.only(QStringLiteral("카드")).box.center().x())
            / 2;
        // Both columns are 90 wide before fitting, so halfway between their titles' centres is
        // also the middle of the pair.
        QVERIFY(qAbs(pdf.only(QStringLiteral("입금금액")).box.center().x() - between) < 1.5);
    }

    void longTextWrapsAndTheRowGrows()
    {
        Fixture f(8);
        int pages = 0;
        const PrintedPdf pdf = print(f, &pages);
        // Gathers the distinct heights at which the memo's words stand, one for each printed line.
        // Finding every word whole also shows that the text breaks between words.
        QList<qreal> lineTops;
        qreal memoBottom = 0;
        for (const QString &word : longMemo().split(QLatin1Char(' '))) {
            const Word w = pdf.only(word);
            QVERIFY2(w.page == 1, qPrintable(word));
            if (!lineTops.contains(w.box.top()))
                lineTops << w.box.top();
            memoBottom = std::max(memoBottom, w.box.bottom());
        }
        // Two lines or more prove the wrap; row 4 must end above the first of them and row 6 begin
        // below the last, so the taller row overlaps neither neighbour.
        QVERIFY(lineTops.size() >= 2);
        QVERIFY(pdf.only(QStringLiteral("고객004호")).box.bottom()
                < *std::min_element(lineTops.cbegin(), lineTops.cend()));
        QVERIFY(pdf.only(QStringLiteral("고객006호")).box.top() > memoBottom);
    }

    void previewShowsTheReportOnAPortraitPrinter()
    {
        Fixture f(90);
        // Goes back to the default margins, which the layout check below expects to be 0.5 mm on
        // each side.
        f.options.margins = PrintOptions().margins;
        f.options.jobName = QStringLiteral("고객목록 출력");
        int previewPages = 0;
        QString docName;
        QPageLayout layout;
        // Page count, name and layout are copied while the dialog is open, since they are needed
        // after it has closed.
        DialogHook<QPrintPreviewDialog> hook([&](QPrintPreviewDialog *dialog) {
            previewPages = dialog->findChild<QPrintPreviewWidget *>()->pageCount();
            docName = dialog->printer()->docName();
            layout = dialog->printer()->pageLayout();
            dialog->reject();
        });
        printWithPreview(f.table, f.options, nullptr);
        QVERIFY(hook.fired());
        QCOMPARE(docName, f.options.jobName);
        QCOMPARE(layout.orientation(), QPageLayout::Portrait);
        QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(0.5, 0.5, 0.5, 0.5));

        // The preview shows the pages the report prints on that page layout.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(m_dir.filePath(QStringLiteral("preview.pdf")));
        // Uses the preview's own layout instead of setUpPrinter, so that both runs break pages
        // under the same conditions.
        pdf.setPageLayout(layout);
        const int printed = printTable(f.table, f.options, pdf);
        // More than one page is required, or equal counts would say little about page breaks.
        QVERIFY(printed >= 2);
        QCOMPARE(previewPages, printed);
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
