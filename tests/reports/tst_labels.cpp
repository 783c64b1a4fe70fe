/*
 * Follows address labels from customer rows to paper. The rows go through buildLabels, which
 * yields one flat list of blanks and addresses; layOutLabels turns that list into positioned texts
 * for each sheet, and printLabels draws it on a printer. Expected positions come from one helper
 * that computes a label's corner, so the layout and the printed PDF are measured against the same
 * grid. The last test starts from the window instead and looks at the print preview it opens.
 */
#include "DialogHook.h"
#include "LabelSheet.h"
#include "PdfWords.h"
#include "TFrmLabelPrint.h"

#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;

namespace {

// Numbers run on from firstNo, while postal codes and addresses start afresh with each call:
// customers(3, 123) gives customers 123 to 125 with codes 04000 to 04002. The rows are all
// postable, so a test has to change those it wants left out.
QList<AddressRow> customers(int count, int firstNo = 1)
{
    QList<AddressRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append({firstNo + i, QStringLiteral("고객%1").arg(firstNo + i), QStringLiteral("0%1").arg(4000 + i),
                     QStringLiteral("서울시 중구 %1번지").arg(i + 1), QStringLiteral("%1호").arg(101 + i), false});
    return rows;
}

// Where the label at a place of its sheet begins, in mm from the paper's corner.
QPointF labelCorner(int place)
{
    // Places run down the left column first, then down the right, eight to a column. Place 15 is
    // column 1, row 7, and begins 106.5 mm across and 253.3 mm down.
    return QPointF(5 + (place / 8) * 101.5, 16 + (place % 8) * 33.9);
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void blanksComeFirstAndOnlyPostableCustomersFollow()
    {
        QList<AddressRow> rows = customers(7, 121);
        rows[1].postRefused = true; // 122
        // A postal code made of spaces alone counts as missing.
        rows[4].zipCode = QStringLiteral("  "); // 125
        QList<int> progress;
        const QList<Label> labels = buildLabels(rows, 3, true, [&](int done) { progress << done; });
        // Progress counts the steps taken, not the labels made: three blanks and seven customers
        // are ten steps, although two customers get no label.
        QCOMPARE(progress.size(), 3 + 7);
        QCOMPARE(progress.last(), 10);
        QCOMPARE(labels.size(), 3 + 5);
        for (int i = 0; i < 3; ++i)
            QVERIFY(labels[i].blank);
        QStringList numbers;
        for (int i = 3; i < labels.size(); ++i)
            numbers << labels[i].number;
        QCOMPARE(numbers, QStringList({"0000121", "0000123", "0000124", "0000126", "0000127"}));
        QCOMPARE(labels[3].zipCode, QStringLiteral("04000"));
        // With numbering off the label is still made, only its number stays empty.
        QCOMPARE(buildLabels(rows, 0, false).first().number, QString());
    }

    void addressesFillPlacesAfterTheBlanks()
    {
        // Three blanks and five customers take places 0 to 7, the whole left column.
        const QList<QList<LabelText>> pages = layOutLabels(buildLabels(customers(5), 3, true));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].size(), 5 * 6); // six texts a label; the blanks have none
        for (int i = 0; i < 5; ++i) {
            const QPointF corner = labelCorner(3 + i);
            const QList<LabelText> label = pages[0].mid(i * 6, 6);
            QCOMPARE(label[0].text, QStringLiteral("서울시 중구 %1번지").arg(i + 1));
            QCOMPARE(label[0].box.topLeft(), corner + QPointF(10.0, 3.4));
            QCOMPARE(label[1].box.topLeft(), corner + QPointF(10.0, 9.9));
            QCOMPARE(label[2].box.topLeft(), corner + QPointF(10.1, 17.2));
            QCOMPARE(label[3].box.topLeft(), corner + QPointF(39.5, 17.0));
            QVERIFY(label[3].bold && label[3].alignment == Qt::AlignRight);
            QCOMPARE(label[4].text, QStringLiteral("님 귀하 "));
            // The height is taken from the result itself, so only position and width are pinned
            // down here.
            QCOMPARE(label[5].box, QRectF(corner + QPointF(52.0, 23.0), QSizeF(35.6, label[5].box.height())));
            QCOMPARE(label[5].pointSize, 12.75);
        }
    }

    void seventeenCustomersTakeTwoSheets()
    {
        // A sheet holds 16 labels, so the seventeenth starts again at place 0 of a second sheet.
        const QList<QList<LabelText>> pages = layOutLabels(buildLabels(customers(17), 0, true));
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].size(), 16 * 6);
        // The last of the first sheet is at the bottom of the right column.
        QCOMPARE(pages[0].last().box.topLeft(), labelCorner(15) + QPointF(52.0, 23.0));
        QCOMPARE(pages[1].size(), 6);
        QCOMPARE(pages[1].first().box.topLeft(), labelCorner(0) + QPointF(10.0, 3.4));
        QVERIFY(layOutLabels({}).isEmpty());
    }

    void printedTextsStandWhereTheLayoutPutsThem()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("labels.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageLayout(labelPageLayout());
        // Full page puts the origin at the paper's corner, from which label positions are
        // measured, rather than at the margins.
        printer.setFullPage(true);
        QCOMPARE(printLabels(buildLabels(customers(3, 123), 1, true), printer), 1);
        const PrintedPdf pdf = readPdf(file);
        QCOMPARE(pdf.pageSize.width(), 595.0);
        // The second place of the sheet: the first address.
        const QPointF corner = labelCorner(1) * kPointsPerMm;
        const Word number = pdf.only(QStringLiteral("0000123"));
        // Place 1 begins 5 mm across, so the number should start at 15.1 mm; the tolerance is in
        // points.
        QVERIFY2(qAbs(number.box.left() - (corner.x() + 10.1 * kPointsPerMm)) < 1.5,
                 qPrintable(QString::number(number.box.left())));
        QVERIFY2(number.box.top() > corner.y() + 17.2 * kPointsPerMm - 0.5
                     && number.box.bottom() < corner.y() + (17.2 + 4.5) * kPointsPerMm,
                 qPrintable(QString::number(number.box.top())));
        // Right-aligned: the postal code ends at the right edge of its box.
        const Word zip = pdf.only(QStringLiteral("04000"));
        // The expected edge is 5 + 52 + 35.6 = 92.6 mm from the left of the paper.
        QVERIFY2(qAbs(zip.box.right() - (corner.x() + (52.0 + 35.6) * kPointsPerMm)) < 3,
                 qPrintable(QString::number(zip.box.right())));
        // The name ends at its box's right edge; the honorific follows it on the same line.
        const Word name = pdf.only(QStringLiteral("고객123"));
        QVERIFY2(qAbs(name.box.right() - (corner.x() + (39.5 + 34.0) * kPointsPerMm)) < 3,
                 qPrintable(QString::number(name.box.right())));
        QVERIFY(pdf.onLineWith(QStringLiteral("님"), name));
        QCOMPARE(pdf.find(QStringLiteral("0000125")).size(), 1);
    }

    void windowLimitsBlanksAndCountsEveryPlace()
    {
        TFrmLabelPrint form(customers(6));
        auto *blanks = form.findChild<QSpinBox *>("SpinEdit");
        QCOMPARE(blanks->minimum(), 0);
        // At least one of the 16 places has to remain for an address.
        QCOMPARE(blanks->maximum(), 15);
        QVERIFY(form.findChild<QCheckBox *>("CheckBoxPrin")->isChecked());
        blanks->setValue(4);
        form.findChild<QCheckBox *>("CheckBoxPrin")->setChecked(false);
        QString docName;
        bool a4 = false;
        // The hook has to exist before the click that opens the preview. It copies what the test
        // needs while the dialog is there, then rejects the dialog so that the click can return.
        DialogHook<QPrintPreviewDialog> hook([&](QPrintPreviewDialog *preview) {
            docName = preview->printer()->docName();
            a4 = preview->printer()->pageLayout().pageSize().id() == QPageSize::A4;
            preview->reject();
        });
        form.findChild<QPushButton *>("btnPrin")->click();
        QVERIFY(hook.fired());
        QCOMPARE(docName, QStringLiteral("라벨인쇄"));
        QVERIFY(a4);
        auto *progress = form.findChild<QProgressBar *>("ProgressBar");
        QCOMPARE(progress->maximum(), 6 + 4);
        QCOMPARE(progress->value(), 10);
        QCOMPARE(form.labels().size(), 10);
        // Index 4 is the first address after the four blanks; unticking the box left it without a
        // number.
        QVERIFY(form.labels()[4].number.isEmpty());
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
