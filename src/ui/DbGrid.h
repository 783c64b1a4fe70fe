#pragma once

#include "Dataset.h"
#include "DatasetModel.h"
#include "GridFooter.h"
#include "GridProxy.h"
#include "ReportTable.h"

#include <QHash>
#include <QPointer>
#include <QTableView>
#include <QTimer>

class GridHeader;
namespace core {
class IniFile;
}

// A read-only grid over a dataset, one whole row selected at a time, through a sort/filter proxy:
// titles sort (Ctrl or Shift adds a column to the sort), an optional filter row filters as one
// types, footer rows sum what is shown. The grid's current row is the dataset's current row, both
// ways, found by position in the dataset whatever the sort and filter. The dataset is watched, not
// owned: a grid whose dataset went first shows nothing, so forms need not order their deletions.
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    // Without a dataset, as Designer places it: the form gives it one with setDataset().
    explicit DbGrid(QWidget *parent = nullptr);
    explicit DbGrid(data::Dataset &dataset, QWidget *parent = nullptr);

    // Shows another dataset (or none); the columns and footer stay.
    void setDataset(data::Dataset *dataset);
    data::Dataset *dataset() const { return m_dataset; }
    data::DatasetModel &datasetModel() { return m_model; }
    GridProxy &proxy() { return m_proxy; }
    GridHeader &titles() const { return *m_header; }
    GridFooter &footer() { return m_footer; }

    // Columns with their titles ("입금금액|현금" for two levels), alignment and width in characters.
    struct Column
    {
        QString field;
        QString title;
        Qt::Alignment alignment = {};
        int width = 0;
    };
    void setColumns(const QList<Column> &columns);
    // The column showing a field (-1 when none does).
    int columnOf(const QString &field) const { return m_model.columnOf(field); }

    void setFooter(const QList<reports::FooterCell> &cells);
    void setFilterRowVisible(bool visible);
    // A text typed into the filter row filters at once in a grid of up to this many rows; in a larger
    // one it filters when the typing pauses, so no keystroke waits for a pass over every row.
    void setInstantFilterRows(int rows) { m_instantFilterRows = rows; }
    static constexpr int kFilterPauseMs = 200;

    // "필드 감추기": hides the current column; the selection goes to the nearest shown column to its
    // left (the first shown one when there is none). "숨긴 필드 보기": shows every hidden column.
    void hideCurrentColumn();
    void showHiddenColumns();

    // The column layout in a section of a settings file, one key per field (so a changed statement
    // restores what still matches): FIELD=position,width,shown,sort,drop-down rows,drop-down width
    // where sort is "-" or A/D with its place among the sort keys ("A1", "D2"). Saving writes the keys
    // of the columns there are and leaves the section's other keys; restoring applies what the section
    // holds for the columns there are and leaves the rest as it is.
    void saveLayout(core::IniFile &ini, const QString &section) const;
    void restoreLayout(const core::IniFile &ini, const QString &section);

    // Moves to the next row (after the current one, wrapping) in which a shown cell contains the text.
    bool find(const QString &text);

    // What export and print take: the rows as shown (every row read first), the shown columns in
    // their order with their number formats, the footer over all of them. A failed read throws.
    reports::ReportTable reportTable(const QString &title) const;

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void filterTyped(int column, const QString &text);
    void applyTypedFilters();
    void showCurrent();
    void syncFromView(const QModelIndex &current);
    void refreshFooter();
    void keepWidths();
    void applyWidths();

    QPointer<data::Dataset> m_dataset;
    data::DatasetModel m_model;
    GridProxy m_proxy;
    GridHeader *m_header; // owned by the view
    GridFooter m_footer;
    bool m_placingFooter = false;
    bool m_syncing = false;
    QList<int> m_widths; // pixels per column; 0: the default
    int m_instantFilterRows = 5000;
    QHash<int, QString> m_typedFilters; // typed, not applied yet
    QTimer m_filterPause;
};
