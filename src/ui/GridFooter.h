#pragma once

#include "FooterCell.h"

#include <QString>
#include <QWidget>

class QHeaderView;

class GridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridFooter(QHeaderView &header, QWidget *parent = nullptr);

    void setCells(const QList<reports::FooterCell> &cells) { m_cells = cells; }
    const QList<reports::FooterCell> &cells() const { return m_cells; }
    int rows() const;
    int rowHeight() const;
    // The text shown under a column in a footer row (empty when none), as shown: numbers formatted.
    QString text(int footerRow, int column) const;

    // Recomputes from the model the header's grid shows; columnOfField maps a field to its column.
    void recompute(const QAbstractItemModel &model, const std::function<int(const QString &)> &columnOfField);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView &m_header;
    QList<reports::FooterCell> m_cells;
    QHash<QPair<int, int>, QString> m_texts; // (row, column) -> text
};
