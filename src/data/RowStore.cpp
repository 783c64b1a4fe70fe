#include "RowStore.h"

#include "fb/PackedRow.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace data {

namespace {

// Blocks grow from small (a ledger of a few rows) to large (a list of many thousand).
constexpr qsizetype kFirstBlock = 4 * 1024;
constexpr qsizetype kLargestBlock = 256 * 1024;

// A text shorter than this stays in its row: its name there would take about as much.
constexpr qsizetype kLeastShared = 4;

} // namespace

QVariant RowStore::value(int row, int index) const
{
    return fb::packed::value(m_rows[static_cast<size_t>(row)], index, m_texts.data());
}

QByteArray RowStore::row(int row) const
{
    const QByteArrayView bytes = m_rows[static_cast<size_t>(row)];
    QByteArray whole;
    whole.reserve(bytes.size());
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    while (p < end) {
        const char *next = fb::packed::skipValue(p);
        if (*p == fb::packed::Shared) {
            const char *text = m_texts.data() + fb::packed::sharedOffset(p);
            whole.append(text, fb::packed::skipValue(text) - text);
        } else {
            whole.append(p, next - p);
        }
        p = next;
    }
    return whole;
}

QByteArrayView RowStore::share(QByteArrayView row)
{
    using namespace fb::packed;
    const char *p = row.data();
    const char *end = p + row.size();
    const char *copied = p; // the bytes before this are written out
    char *out = nullptr; // into m_sharing, which a shared row never outgrows: a name is shorter than its text
    while (p < end) {
        const char *next = skipValue(p);
        // Offsets stay below four thousand million: the room of one list's texts never comes near.
        if (*p == Text && next - p >= kLeastShared && m_texts.size() < 0xF0000000u) {
            if (const std::optional<quint64> offset = sharedPlace(QByteArrayView(p, next - p))) {
                char ref[kMaxValueSize];
                ref[0] = Shared;
                const qsizetype refSize = putVarint(ref + 1, *offset) - ref;
                if (refSize < next - p) {
                    if (!out) {
                        if (m_sharing.size() < row.size())
                            m_sharing.resize(row.size());
                        out = m_sharing.data();
                    }
                    out = std::copy(copied, p, out);
                    out = std::copy(ref, ref + refSize, out);
                    copied = next;
                }
            }
        }
        p = next;
    }
    if (!out)
        return row;
    out = std::copy(copied, end, out);
    return QByteArrayView(m_sharing.constData(), out - m_sharing.constData());
}

// A text is held once from the second time it comes, as long as its place in the table of recent texts
// is not taken meanwhile: texts that repeat often (a kind, a clerk, a street) are shared, and one that
// hardly repeats (a name, a number) costs a look into a small table, never room of its own.
std::optional<quint64> RowStore::sharedPlace(QByteArrayView text)
{
    constexpr size_t kRecent = 16384;
    if (m_recent.empty())
        m_recent.assign(kRecent, Recent {});
    const auto hash = static_cast<quint32>(qHash(text, 0)) | 1u; // 0 marks an empty place
    Recent &recent = m_recent[hash & (kRecent - 1)];
    if (recent.hash == hash) {
        if (recent.offset == 0) {
            const size_t offset = m_texts.size();
            m_texts.insert(m_texts.end(), text.begin(), text.end());
            recent.offset = static_cast<quint32>(offset + 1);
            return offset;
        }
        const char *held = m_texts.data() + (recent.offset - 1);
        if (fb::packed::skipValue(held) - held == text.size()
            && std::memcmp(held, text.data(), static_cast<size_t>(text.size())) == 0)
            return recent.offset - 1;
        return std::nullopt;
    }
    // A text held already keeps its place; another only seen once gives it up.
    if (recent.offset == 0)
        recent = Recent {hash, 0};
    return std::nullopt;
}

void RowStore::dropTexts(bool release)
{
    if (release) {
        std::vector<char>().swap(m_texts);
        std::vector<Recent>().swap(m_recent);
        m_sharing = QByteArray();
    } else {
        m_texts.clear();
        std::fill(m_recent.begin(), m_recent.end(), Recent {});
    }
}

QByteArrayView RowStore::copy(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n > m_left) {
        // A new block goes in front of the waiting ones, which stay available. Sizes double from 4
        // KB to 256 KB; a row of 300,000 bytes gets a block of just that size.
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
    m_rows.push_back(copy(share(row)));
}

void RowStore::replace(int row, QByteArrayView bytes)
{
    m_rows[static_cast<size_t>(row)] = copy(share(bytes));
}

void RowStore::erase(int row)
{
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::truncate(int rows)
{
    // The minimum keeps a count beyond the end from adding empty rows.
    m_rows.resize(static_cast<size_t>(std::min(rows, size())));
}

void RowStore::clear()
{
    m_rows.clear();
    m_used = 0;
    m_free = nullptr;
    m_left = 0;
    dropTexts(false);
}

void RowStore::trim()
{
    m_blocks.resize(m_used);
}

void RowStore::release()
{
    clear();
    dropTexts(true);
    std::vector<Block>().swap(m_blocks);
    std::vector<QByteArrayView>().swap(m_rows);
    m_lastSize = 0;
}

} // namespace data
