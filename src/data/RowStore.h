#pragma once

#include <QByteArrayView>
#include <memory>
#include <vector>

namespace data {

// Packed rows (see fb/PackedRow.h) held back to back in a few large blocks: one allocation per
// block instead of one per row, and no header per row, as lists of 100,000 rows are held. A replaced
// row takes new room; the bytes it had stay until the store is cleared.
class RowStore
{
public:
    int size() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    QByteArrayView operator[](int row) const { return m_rows[static_cast<size_t>(row)]; }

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
};

} // namespace data
