#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class QAbstractItemModel;
class QHeaderView;

// Footer rows under a grid's columns: a fixed text ("합계") or the sum or count of a column over the
// rows the grid shows (after its filter). Sums add the values themselves, so money sums are exact.
struct FooterCell
{
    enum class Kind { Text, Sum, Count };
    int row = 0; // footer row, from 0
    QString field; // the column it stands under
    Kind kind = Kind::Text;
    QString text; // for Text
    QString format = {}; // for Sum: a number format of the "#,##0.00" kind; empty: thousands, no decimals
};

// The value of a footer cell over the rows of the model (the grid's rows as shown): QString for a
// text, Currency or qint64 for a sum, qint64 for a count.
QVariant footerValue(const FooterCell &cell, const QAbstractItemModel &model, int column);

class GridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridFooter(QHeaderView &header, QWidget *parent = nullptr);

    void setCells(const QList<FooterCell> &cells) { m_cells = cells; }
    const QList<FooterCell> &cells() const { return m_cells; }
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
    QList<FooterCell> m_cells;
    QHash<QPair<int, int>, QString> m_texts; // (row, column) -> text
};
