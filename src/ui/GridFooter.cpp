#include "GridFooter.h"

#include "Currency.h"
#include "DisplayText.h"

#include <QHeaderView>
#include <QPainter>
#include <functional>

QVariant footerValue(const FooterCell &cell, const QAbstractItemModel &model, int column)
{
    switch (cell.kind) {
    case FooterCell::Kind::Text:
        return cell.text;
    case FooterCell::Kind::Count:
        return static_cast<qint64>(model.rowCount());
    case FooterCell::Kind::Sum:
        break;
    }
    Currency sum;
    bool money = false;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QVariant v = model.index(r, column).data(Qt::EditRole);
        if (v.isNull())
            continue;
        if (v.typeId() == qMetaTypeId<Currency>()) {
            money = true;
            sum += v.value<Currency>();
        } else if (v.typeId() == QMetaType::Double) {
            money = true;
            sum += Currency::fromLongDouble(v.toDouble());
        } else {
            sum += Currency::fromWhole(v.toLongLong());
        }
    }
    return money ? QVariant::fromValue(sum) : QVariant(static_cast<qint64>(sum.roundedWhole()));
}

GridFooter::GridFooter(QHeaderView &header, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    connect(&header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(&header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(&header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

int GridFooter::rows() const
{
    int n = 0;
    for (const FooterCell &c : m_cells)
        n = std::max(n, c.row + 1);
    return n;
}

int GridFooter::rowHeight() const
{
    return fontMetrics().height() + 6;
}

QString GridFooter::text(int footerRow, int column) const
{
    return m_texts.value({footerRow, column});
}

void GridFooter::recompute(const QAbstractItemModel &model, const std::function<int(const QString &)> &columnOfField)
{
    m_texts.clear();
    for (const FooterCell &cell : m_cells) {
        const int column = columnOfField(cell.field);
        if (column < 0)
            continue;
        const QVariant v = footerValue(cell, model, column);
        const QString format = cell.format.isEmpty() ? QStringLiteral(",") : cell.format;
        QString shown;
        if (v.typeId() == qMetaTypeId<Currency>())
            shown = display::formatNumber(v.value<Currency>(), format);
        else if (v.typeId() == QMetaType::LongLong)
            shown = display::formatNumber(Currency::fromWhole(v.toLongLong()), format);
        else
            shown = v.toString();
        m_texts.insert({cell.row, column}, shown);
    }
    update();
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::WindowText));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const int h = rowHeight();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const int column = it.key().second;
        if (m_header.isSectionHidden(column))
            continue;
        const int x = m_header.sectionViewportPosition(column) + m_header.x();
        const QRect cell(x + 3, 1 + it.key().first * h, m_header.sectionSize(column) - 6, h);
        bool number = false;
        it.value().toDouble(&number);
        const bool numeric = number || it.value().contains(QLatin1Char(','));
        p.drawText(cell, (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, it.value());
    }
}
