/*
 * Turns a PDF into a list of words with page numbers and boxes by running pdftotext and matching
 * its markup with one regular expression. readPdf() fills a PrintedPdf, and the lookups then work
 * on that list alone. If pdftotext gives no output, the result has no words and the lookups find
 * nothing.
 */
#include "PdfWords.h"

#include <QProcess>
#include <QRegularExpression>

bool sameLine(const Word &a, const Word &b)
{
    // Vertical centres less than 1.5 points apart count as one line: 100.0 and 101.4 match, 100.0
    // and 101.5 do not.
    return a.page == b.page && qAbs(a.box.center().y() - b.box.center().y()) < 1.5;
}

QList<Word> PrintedPdf::find(const QString &text, int page) const
{
    QList<Word> found;
    for (const Word &w : words) {
        if (w.text == text && (page == 0 || w.page == page))
            found << w;
    }
    return found;
}

Word PrintedPdf::only(const QString &text, int page) const
{
    const QList<Word> found = find(text, page);
    if (found.size() != 1)
        qWarning("\"%s\" printed %d times", qPrintable(text), int(found.size()));
    // With several matches the first is returned; with none, a word on page -1, which no word read
    // from a file has.
    return found.value(0, Word {-1, {}, {}});
}

bool PrintedPdf::onLineWith(const QString &text, const Word &anchor) const
{
    const QList<Word> found = find(text, anchor.page);
    return std::any_of(found.cbegin(), found.cend(), [&anchor](const Word &w) { return sameLine(w, anchor); });
}

int PrintedPdf::pages() const
{
    int n = 0;
    for (const Word &w : words)
        n = std::max(n, w.page);
    return n;
}

PrintedPdf readPdf(const QString &file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Groups 1 and 2 are set only by a page tag and groups 3 to 7 only by a word tag, which is how
    // the loop tells them apart.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    PrintedPdf pdf;
    int page = 0;
    for (const QRegularExpressionMatch &m : tag.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            ++page;
            pdf.pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString text = m.captured(7);
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        // The ampersand is decoded last, so that "&amp;lt;" becomes the text "&lt;" and not "<".
        text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        pdf.words << Word {page,
                           QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                  QPointF(m.captured(5).toDouble(), m.captured(6).toDouble())),
                           text};
    }
    return pdf;
}
