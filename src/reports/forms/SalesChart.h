#pragma once

#include <QChartView>
#include <QPointer>

class QAbstractItemModel;
class QBarSeries;
class QPainter;

// The sums of a daily or monthly sales list as bars, one per row of the list as the grid shows it
// (its period, filter and order): it follows the model it is given.
class SalesChart : public QChartView
{
    Q_OBJECT

public:
    explicit SalesChart(QWidget *parent = nullptr);

    // The bars take their labels from one column (as shown) and their heights from another; null
    // shows no bars.
    void setSource(const QAbstractItemModel *model, int labelColumn, int valueColumn);
    QBarSeries &series() const { return *m_series; }

    // Draws the chart into a rectangle of a printed page.
    void drawOn(QPainter &painter, const QRectF &target);

private:
    void rebuild();

    QPointer<const QAbstractItemModel> m_model;
    int m_labelColumn = -1;
    int m_valueColumn = -1;
    QBarSeries *m_series; // owned by the chart
    QList<QMetaObject::Connection> m_connections;
};
