#include "RowStore.h"

#include <algorithm>
#include <cstring>

namespace data {

namespace {

// Blocks grow from small (a ledger of a few rows) to large (a list of many thousand).
constexpr qsizetype kFirstBlock = 4 * 1024;
constexpr qsizetype kLargestBlock = 256 * 1024;

} // namespace

QByteArrayView RowStore::copy(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n > m_left) {
        if (m_used == m_blocks.size() || m_blocks[m_used].size < n) {
            m_lastSize = std::clamp(m_lastSize * 2, kFirstBlock, kLargestBlock);
            const qsizetype size = std::max(m_lastSize, n);
            m_blocks.insert(m_blocks.begin() + static_cast<qsizetype>(m_used),
                            Block {std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size)), size});
        }
        m_free = m_blocks[m_used].data.get();
        m_left = m_blocks[m_used].size;
        ++m_used;
    }
    char *at = m_free;
    if (n > 0)
        std::memcpy(at, bytes.data(), static_cast<size_t>(n));
    m_free += n;
    m_left -= n;
    return {at, n};
}

void RowStore::append(QByteArrayView row)
{
    m_rows.push_back(copy(row));
}

void RowStore::replace(int row, QByteArrayView bytes)
{
    m_rows[static_cast<size_t>(row)] = copy(bytes);
}

void RowStore::erase(int row)
{
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::truncate(int rows)
{
    m_rows.resize(static_cast<size_t>(std::min(rows, size())));
}

void RowStore::clear()
{
    m_rows.clear();
    m_used = 0;
    m_free = nullptr;
    m_left = 0;
}

void RowStore::trim()
{
    m_blocks.resize(m_used);
}

void RowStore::release()
{
    clear();
    std::vector<Block>().swap(m_blocks);
    std::vector<QByteArrayView>().swap(m_rows);
    m_lastSize = 0;
}

} // namespace data
