"""Writes a one-entry ZIP archive whose headers declare another uncompressed size than its data holds.

The entry is deflated zero bytes; the CRC is that of the real data, so only the size is wrong.
Usage: crafted_zip.py OUT ENTRY_NAME REAL_BYTES DECLARED_BYTES
"""
import struct
import sys
import zlib

ZIP64_LIMIT = 0xFFFFFFFF


def main():
    out, name, real, declared = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3]), int(sys.argv[4])
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = bytes(1 << 20)
    data = bytearray()
    crc = 0
    left = real
    while left > 0:
        piece = chunk[: min(left, len(chunk))]
        crc = zlib.crc32(piece, crc)
        data += compressor.compress(piece)
        left -= len(piece)
    data += compressor.flush()
    zip64 = declared >= ZIP64_LIMIT
    size32 = ZIP64_LIMIT if zip64 else declared
    comp32 = ZIP64_LIMIT if zip64 else len(data)
    extra = struct.pack("<HHQQ", 1, 16, declared, len(data)) if zip64 else b""
    version = 45 if zip64 else 20
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, version, 0, 8, 0, 0x21, crc, comp32, size32, len(name), len(extra))
    central = struct.pack(
        "<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, version, 0, 8, 0, 0x21, crc, comp32, size32, len(name), len(extra),
        0, 0, 0, 0o100600 << 16, 0)
    with open(out, "wb") as f:
        f.write(local + name + extra)
        f.write(data)
        where = f.tell()
        record = central + name + extra
        f.write(record)
        f.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(record), where, 0))


if __name__ == "__main__":
    main()
