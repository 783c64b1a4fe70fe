#include "CompoundFile.h"

#include <QtEndian>
#include <cstring>
#include <vector>

namespace reports {

namespace {

constexpr int kSectorSize = 512;
constexpr int kIdsPerSector = kSectorSize / 4;
constexpr int kHeaderDifatEntries = 109;
constexpr qint64 kMiniStreamCutoff = 4096;

constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// A sector of ids, every entry free until set.
QByteArray idSector()
{
    return QByteArray(kSectorSize, '\xFF');
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    const QString n = name.left(31);
    for (int i = 0; i < n.size(); ++i)
        put16(e, i * 2, n.at(i).unicode());
    put16(e, 64, quint16((n.size() + 1) * 2));
    e[66] = char(type);
    e[67] = 1; // black: a tree of one entry per level is trivially balanced
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

// An unused directory slot: no name, no type, no links.
QByteArray emptyDirectoryEntry()
{
    QByteArray e(128, '\0');
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, kNoStream);
    return e;
}

} // namespace

bool writeCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &stream)
{
    Q_ASSERT(stream.size() >= kMiniStreamCutoff);

    // Sectors in file order: the stream, one directory sector, the FAT, then the DIFAT sectors that
    // list FAT sectors beyond the 109 the header holds. The FAT must also cover its own sectors and
    // the DIFAT's, so its size is found by iterating to a fixed point.
    const quint32 streamSectors = quint32((stream.size() + kSectorSize - 1) / kSectorSize);
    const quint32 directorySector = streamSectors;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        const quint32 needDifat = needFat > kHeaderDifatEntries
            ? (needFat - kHeaderDifatEntries + kIdsPerSector - 2) / (kIdsPerSector - 1)
            : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 firstFatSector = directorySector + 1;
    const quint32 firstDifatSector = firstFatSector + fatSectors;

    std::vector<quint32> fat(size_t(fatSectors) * kIdsPerSector, kFreeSector);
    for (quint32 s = 0; s < streamSectors; ++s)
        fat[s] = s + 1 < streamSectors ? s + 1 : kEndOfChain;
    fat[directorySector] = kEndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFatSector + i] = kFatSector;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifatSector + i] = kDifatSector;

    QByteArray header(kSectorSize, '\0');
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::memcpy(header.data(), signature, 8);
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version 3: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9); // sector size 2^9
    put16(header, 32, 6); // mini sector size 2^6
    put32(header, 44, fatSectors);
    put32(header, 48, directorySector);
    put32(header, 56, quint32(kMiniStreamCutoff));
    put32(header, 60, kEndOfChain); // no mini FAT
    put32(header, 68, difatSectors ? firstDifatSector : kEndOfChain);
    put32(header, 72, difatSectors);
    for (int i = 0; i < kHeaderDifatEntries; ++i)
        put32(header, 76 + i * 4, quint32(i) < fatSectors ? firstFatSector + i : kFreeSector);

    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directory += directoryEntry(streamName, 2, kNoStream, 0, quint32(stream.size()));
    directory += emptyDirectoryEntry();
    directory += emptyDirectoryEntry();

    bool ok = out.write(header) == header.size() && out.write(stream) == stream.size();
    const qint64 padding = qint64(streamSectors) * kSectorSize - stream.size();
    ok = ok && out.write(QByteArray(padding, '\0')) == padding && out.write(directory) == directory.size();

    for (quint32 i = 0; ok && i < fatSectors; ++i) {
        QByteArray sector(kSectorSize, '\0');
        for (int k = 0; k < kIdsPerSector; ++k)
            put32(sector, k * 4, fat[size_t(i) * kIdsPerSector + k]);
        ok = out.write(sector) == kSectorSize;
    }
    // Each DIFAT sector lists 127 FAT sectors and ends with the next DIFAT sector.
    quint32 listed = kHeaderDifatEntries;
    for (quint32 i = 0; ok && i < difatSectors; ++i) {
        QByteArray sector = idSector();
        for (int k = 0; k < kIdsPerSector - 1 && listed < fatSectors; ++k, ++listed)
            put32(sector, k * 4, firstFatSector + listed);
        put32(sector, kSectorSize - 4, i + 1 < difatSectors ? firstDifatSector + i + 1 : kEndOfChain);
        ok = out.write(sector) == kSectorSize;
    }
    return ok;
}

} // namespace reports
