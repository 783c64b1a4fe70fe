#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace data {

// Packed rows (see fb/PackedRow.h) held back to back in a few large blocks: one allocation per
// block instead of one per row, and no header per row, as lists of 100,000 rows are held. A replaced
// row takes new room; the bytes it had stay until the store is cleared.
// Texts that repeat are held once, beside the rows, and the rows name them by their place there: a
// year's sales report repeats its kinds, clerks and customers' addresses in each of its 325,000 rows.
class RowStore
{
public:
    int size() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    QVariant value(int row, int index) const;
    // The row as it was given, every text back in its place.
    QByteArray row(int row) const;

    void append(QByteArrayView row);
    void replace(int row, QByteArrayView bytes);
    void erase(int row);
    // Drops the rows from this one on.
    void truncate(int rows);
    // Drops every row but keeps the memory for the rows that follow: a list read again fills the
    // room of the one before instead of asking the system for fresh pages.
    void clear();
    // Gives back the memory the rows do not use.
    void trim();
    // Drops every row and gives back all memory.
    void release();

private:
    QByteArrayView copy(QByteArrayView bytes);
    // The row with its repeated texts named: in m_sharing, or the row itself when it has none.
    QByteArrayView share(QByteArrayView row);
    std::optional<quint64> sharedPlace(QByteArrayView text);
    void dropTexts(bool release);

    struct Block
    {
        std::unique_ptr<char[]> data;
        qsizetype size = 0;
    };
    std::vector<QByteArrayView> m_rows;
    std::vector<Block> m_blocks;
    size_t m_used = 0; // blocks holding rows; those after it wait for reuse
    char *m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_lastSize = 0;

    std::vector<char> m_texts; // packed texts back to back
    struct Recent
    {
        quint32 hash = 0; // of a text seen lately, 0 for none
        quint32 offset = 0; // its place in m_texts + 1, 0 while it was seen only once
    };
    std::vector<Recent> m_recent;
    QByteArray m_sharing;
};

} // namespace data
