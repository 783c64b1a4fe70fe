#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <vector>

// The column titles of a grid. A title "입금금액|현금" is drawn on two levels: neighbouring columns
// with the same upper text share one merged upper cell. Under the titles an optional filter row holds
// one text field per column; typing into it reports the text at once.
class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const { return m_filterRow; }
    // The filter field over a column (null while the filter row is hidden).
    QLineEdit *filterEdit(int logicalIndex) const;
    void clearFilters();

    QSize sizeHint() const override;

signals:
    void filterChanged(int logicalIndex, const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int titleHeight() const;
    bool hasTwoLevels() const;
    QString title(int logicalIndex) const;
    void placeFilterEdits();
    void rebuildFilterEdits();

    bool m_filterRow = false;
    std::vector<QPointer<QLineEdit>> m_edits;
};
