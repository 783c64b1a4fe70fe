#include "DbGrid.h"

#include "Dataset.h"
#include "MessageBox.h"

#include <QHeaderView>

DbGrid::DbGrid(Dataset &dataset, QWidget *parent)
    : QTableView(parent)
    , m_dataset(dataset)
    , m_model(dataset)
{
    setModel(&m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!current.isValid() || current.row() == m_dataset.currentRow())
            return;
        try {
            m_dataset.moveTo(current.row()); // posts a pending edit first
        } catch (const fb::Error &e) {
            MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
            showCurrent();
        }
    });
    connect(&m_dataset, &Dataset::currentChanged, this, &DbGrid::showCurrent);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &DbGrid::showCurrent);
    showCurrent();
}

void DbGrid::showCurrent()
{
    const int row = m_dataset.currentRow();
    if (row < 0 || row >= m_model.rowCount())
        return;
    const int column = std::max(currentIndex().column(), 0);
    if (currentIndex().row() != row)
        setCurrentIndex(m_model.index(row, column));
}
