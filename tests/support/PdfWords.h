#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A printed PDF as pdftotext -bbox reads it back: its words with their boxes.

constexpr qreal kPointsPerMm = 72 / 25.4;

// A word of a printed page, in points from the page's top left.
struct Word
{
    int page;
    QRectF box;
    QString text;
};

bool sameLine(const Word &a, const Word &b);

struct PrintedPdf
{
    QSizeF pageSize;
    QList<Word> words;

    QList<Word> find(const QString &text, int page = 0) const;
    // The one word with this text (on the page, when given); warns when it is not just one.
    Word only(const QString &text, int page = 0) const;
    // Whether a word with this text stands on the same line as the anchor.
    bool onLineWith(const QString &text, const Word &anchor) const;
    int pages() const;
};

PrintedPdf readPdf(const QString &file);
