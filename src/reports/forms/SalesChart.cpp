/*
 * Keeps a bar chart in step with an item model. setSource() notes the model and its two columns
 * and connects the model's change signals to rebuild(), which discards bars and labels and makes
 * them again from all rows. The model is held in a QPointer, so a destroyed one reads as null at
 * the next rebuild. drawOn() renders the same scene onto a page, with the bars as last rebuilt.
 */
#include "SalesChart.h"

#include "Currency.h"

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QValueAxis>

using core::Currency;

SalesChart::SalesChart(QWidget *parent)
    : QChartView(parent)
    , m_series(new QBarSeries)
{
    auto *chart = new QChart;
    chart->addSeries(m_series);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *labels = new QBarCategoryAxis;
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(labels, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // Attaching works only once both the series and the axis belong to the chart, hence the adds
    // above.
    m_series->attachAxis(labels);
    m_series->attachAxis(values);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setMinimumWidth(320);
}

void SalesChart::setSource(const QAbstractItemModel *model, int labelColumn, int valueColumn)
{
    // Without this the former model would go on triggering rebuilds, and setting the same model
    // twice would rebuild twice per change.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    m_labelColumn = labelColumn;
    m_valueColumn = valueColumn;
    if (model) {
        m_connections << connect(model, &QAbstractItemModel::modelReset, this, &SalesChart::rebuild);
        m_connections << connect(model, &QAbstractItemModel::layoutChanged, this, &SalesChart::rebuild);
        m_connections << connect(model, &QAbstractItemModel::rowsInserted, this, &SalesChart::rebuild);
        m_connections << connect(model, &QAbstractItemModel::rowsRemoved, this, &SalesChart::rebuild);
        m_connections << connect(model, &QAbstractItemModel::dataChanged, this, &SalesChart::rebuild);
    }
    rebuild();
}

void SalesChart::rebuild()
{
    // clear() also deletes the old bar sets; the new one made below passes to the series on
    // append.
    m_series->clear();
    auto *labels = qobject_cast<QBarCategoryAxis *>(chart()->axes(Qt::Horizontal).value(0));
    auto *values = qobject_cast<QValueAxis *>(chart()->axes(Qt::Vertical).value(0));
    labels->clear();
    const int rows = m_model && m_labelColumn >= 0 && m_valueColumn >= 0 ? m_model->rowCount() : 0;
    if (rows == 0) {
        values->setRange(0, 1);
        return;
    }
    auto *set = new QBarSet(m_model->headerData(m_valueColumn, Qt::Horizontal).toString());
    QStringList categories;
    // Both limits start at 0 so that the axis always includes the zero line: 300 and 500 give 0 to
    // 500, -200 and 300 give -200 to 300. If all values are 0, the range becomes 0 to 1 rather
    // than empty.
    qreal top = 0;
    qreal bottom = 0;
    for (int r = 0; r < rows; ++r) {
        categories << m_model->index(r, m_labelColumn).data(Qt::DisplayRole).toString();
        const QVariant v = m_model->index(r, m_valueColumn).data(Qt::EditRole);
        const qreal value
            = v.typeId() == qMetaTypeId<Currency>() ? qreal(v.value<Currency>().toLongDouble()) : v.toDouble();
        *set << value;
        top = std::max(top, value);
        bottom = std::min(bottom, value);
    }
    m_series->append(set);
    labels->append(categories);
    // Many days: the labels stand upright so that they do not run into each other.
    labels->setLabelsAngle(rows > 12 ? -90 : 0);
    values->setRange(bottom, top > bottom ? top : bottom + 1);
    values->applyNiceNumbers();
}

void SalesChart::drawOn(QPainter &painter, const QRectF &target)
{
    // The proportions are kept, so the chart may leave part of the target rectangle blank.
    scene()->render(&painter, target, chart()->geometry(), Qt::KeepAspectRatio);
}
