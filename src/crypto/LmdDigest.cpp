/*
 * Folds input bytes into two states at once: a 256-byte buffer, XORed in place, and a 16-byte key
 * that is stirred after each eighth byte. LmdDigest feeds the data through Digest::add; finish
 * then pads, builds a BlockCipher from the key and enciphers the buffer with it. Shifts, word
 * order and round counts are all part of the result: changing one gives other digests, and
 * passwords enciphered earlier could no longer be read. Words are loaded and stored little-endian,
 * so the host's byte order does not matter.
 */
#include "LmdDigest.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace crypto {
namespace {

using Word = std::uint32_t;

// The first 256 bytes of the hexadecimal fraction of pi (the digits that also seed Blowfish).
// clang-format off
constexpr std::array<std::uint8_t, 256> kPiBytes = {
    0x24, 0x3F, 0x6A, 0x88, 0x85, 0xA3, 0x08, 0xD3, 0x13, 0x19, 0x8A, 0x2E, 0x03, 0x70, 0x73, 0x44,
    0xA4, 0x09, 0x38, 0x22, 0x29, 0x9F, 0x31, 0xD0, 0x08, 0x2E, 0xFA, 0x98, 0xEC, 0x4E, 0x6C, 0x89,
    0x45, 0x28, 0x21, 0xE6, 0x38, 0xD0, 0x13, 0x77, 0xBE, 0x54, 0x66, 0xCF, 0x34, 0xE9, 0x0C, 0x6C,
    0xC0, 0xAC, 0x29, 0xB7, 0xC9, 0x7C, 0x50, 0xDD, 0x3F, 0x84, 0xD5, 0xB5, 0xB5, 0x47, 0x09, 0x17,
    0x92, 0x16, 0xD5, 0xD9, 0x89, 0x79, 0xFB, 0x1B, 0xD1, 0x31, 0x0B, 0xA6, 0x98, 0xDF, 0xB5, 0xAC,
    0x2F, 0xFD, 0x72, 0xDB, 0xD0, 0x1A, 0xDF, 0xB7, 0xB8, 0xE1, 0xAF, 0xED, 0x6A, 0x26, 0x7E, 0x96,
    0xBA, 0x7C, 0x90, 0x45, 0xF1, 0x2C, 0x7F, 0x99, 0x24, 0xA1, 0x99, 0x47, 0xB3, 0x91, 0x6C, 0xF7,
    0x08, 0x01, 0xF2, 0xE2, 0x85, 0x8E, 0xFC, 0x16, 0x63, 0x69, 0x20, 0xD8, 0x71, 0x57, 0x4E, 0x69,
    0xA4, 0x58, 0xFE, 0xA3, 0xF4, 0x93, 0x3D, 0x7E, 0x0D, 0x95, 0x74, 0x8F, 0x72, 0x8E, 0xB6, 0x58,
    0x71, 0x8B, 0xCD, 0x58, 0x82, 0x15, 0x4A, 0xEE, 0x7B, 0x54, 0xA4, 0x1D, 0xC2, 0x5A, 0x59, 0xB5,
    0x9C, 0x30, 0xD5, 0x39, 0x2A, 0xF2, 0x60, 0x13, 0xC5, 0xD1, 0xB0, 0x23, 0x28, 0x60, 0x85, 0xF0,
    0xCA, 0x41, 0x79, 0x18, 0xB8, 0xDB, 0x38, 0xEF, 0x8E, 0x79, 0xDC, 0xB0, 0x60, 0x3A, 0x18, 0x0E,
    0x6C, 0x9E, 0x0E, 0x8B, 0xB0, 0x1E, 0x8A, 0x3E, 0xD7, 0x15, 0x77, 0xC1, 0xBD, 0x31, 0x4B, 0x27,
    0x78, 0xAF, 0x2F, 0xDA, 0x55, 0x60, 0x5C, 0x60, 0xE6, 0x55, 0x25, 0xF3, 0xAA, 0x55, 0xAB, 0x94,
    0x57, 0x48, 0x98, 0x62, 0x63, 0xE8, 0x14, 0x40, 0x55, 0xCA, 0x39, 0x6A, 0x2A, 0xAB, 0x10, 0xB6,
    0xB4, 0xCC, 0x5C, 0x34, 0x11, 0x41, 0xE8, 0xCE, 0xA1, 0x54, 0x86, 0xAF, 0x7C, 0x72, 0xE9, 0x93,
};
// clang-format on

// clang-format off
void mix(Word &a, Word &b, Word &c, Word &d)
{
    // Each line works on what the lines before it left, so their order is fixed. Word is unsigned,
    // so the sums wrap modulo 2^32.
    a += d; d += a; a ^= a >> 7;
    b += a; a += b; b ^= b << 13;
    c += b; b += c; c ^= c >> 17;
    d += c; c += d; d ^= d << 9;
    a += d; d += a; a ^= a >> 3;
    b += a; a += b; b ^= b << 7;
    c += b; b += c; c ^= d >> 15; // d, not c: LockBox shifts d here and stored data depends on it
    d += c; c += d; d ^= d << 11;
}
// clang-format on

// The 128-bit LockBox block cipher, encipher direction only, with the round count the digest uses.
class BlockCipher
{
public:
    // Each round takes one pair of m_subKeys, so 8 rounds use the first 8 of the 16 pairs; more
    // than 16 rounds would read past the array.
    static constexpr int kRounds = 8;

    explicit BlockCipher(const std::array<Word, 4> &key)
    {
        constexpr std::array<Word, 4> salts = {0x55555555u, 0xAAAAAAAAu, 0x33333333u, 0xCCCCCCCCu};
        // Each pass starts again from the same key and differs only in its salt. It yields eight
        // words, stored as four pairs: pass 1 fills m_subKeys[4] to m_subKeys[7].
        for (int i = 0; i < 4; ++i) {
            const Word s = salts[i];
            Word A = key[0], B = s, C = key[1], D = s, E = key[2], F = s, G = key[3], H = s;
            // clang-format off
            for (int n = 0; n < 8; ++n) {
                A ^= B << 11; D += A; B += C;
                B ^= C >> 2;  E += B; C += D;
                C ^= D << 8;  F += C; D += E;
                D ^= E >> 16; G += D; E += F;
                E ^= F << 10; H += E; F += G;
                F ^= G >> 4;  A += F; G += H;
                G ^= H << 8;  B += G; H += A;
                H ^= A >> 9;  C += H; A += B;
            }
            // clang-format on
            m_subKeys[4 * i] = {A, B};
            m_subKeys[4 * i + 1] = {C, D};
            m_subKeys[4 * i + 2] = {E, F};
            m_subKeys[4 * i + 3] = {G, H};
        }
    }

    void encipher(std::uint8_t *block) const
    {
        Word r0 = qFromLittleEndian<Word>(block), r1 = qFromLittleEndian<Word>(block + 4);
        Word l0 = qFromLittleEndian<Word>(block + 8), l1 = qFromLittleEndian<Word>(block + 12);
        // A Feistel round: the r half is mixed with the sub-key pair, the result is XORed into the
        // l half, and the halves trade places.
        for (int r = 0; r < kRounds; ++r) {
            Word a = r0, b = m_subKeys[r][0], c = r1, d = m_subKeys[r][1];
            mix(a, b, c, d);
            std::swap(a, c);
            std::swap(b, d);
            mix(a, b, c, d);
            const Word n0 = l0 ^ a ^ b, n1 = l1 ^ c ^ d;
            l0 = r0;
            l1 = r1;
            r0 = n0;
            r1 = n1;
        }
        // l is stored first although r was read first, which cancels the trade made by the last
        // round.
        qToLittleEndian<Word>(l0, block);
        qToLittleEndian<Word>(l1, block + 4);
        qToLittleEndian<Word>(r0, block + 8);
        qToLittleEndian<Word>(r1, block + 12);
    }

private:
    std::array<std::array<Word, 2>, 16> m_subKeys {};
};

class Digest
{
public:
    void add(std::uint8_t x)
    {
        // The index wraps, so data longer than the buffer is folded over its start: the 257th byte
        // lands on m_buffer[0] again.
        m_buffer[m_di] ^= x;
        m_di = (m_di + 1) % m_buffer.size();
        m_key[m_ki] ^= x;
        if (++m_ki == 8) {
            // The words are loaded last to first but stored first to last. The next eight input
            // bytes therefore fall on the words that came from the half input never reaches
            // directly.
            Word a = word(3), b = word(2), c = word(1), d = word(0);
            for (int n = 0; n < 4; ++n)
                mix(a, b, c, d);
            setWord(0, a);
            setWord(1, b);
            setWord(2, c);
            setWord(3, d);
            m_ki = 0;
        }
    }

    std::array<std::uint8_t, 256> finish()
    {
        // The marker and the zeros complete the last group of eight, so no input byte stays
        // unstirred in the key. After 7 data bytes the marker alone is enough; after 8 it is
        // followed by seven zeros. These bytes pass through the buffer too.
        add(0x01);
        while (m_ki != 0)
            add(0x00);
        const BlockCipher cipher({word(0), word(1), word(2), word(3)});
        // The blocks are not chained. The first 16 result bytes still depend on all the data,
        // because the cipher key does.
        for (std::size_t at = 0; at < m_buffer.size(); at += 16)
            cipher.encipher(m_buffer.data() + at);
        return m_buffer;
    }

private:
    Word word(int i) const { return qFromLittleEndian<Word>(m_key.data() + 4 * i); }
    void setWord(int i, Word w) { qToLittleEndian<Word>(w, m_key.data() + 4 * i); }

    std::array<std::uint8_t, 256> m_buffer = kPiBytes;
    std::size_t m_di = 0;
    std::array<std::uint8_t, 16> m_key = [] {
        std::array<std::uint8_t, 16> k {};
        k.fill(0x55);
        return k;
    }();
    int m_ki = 0;
};

} // namespace

QByteArray LmdDigest(const QByteArray &data, int size)
{
    Digest digest;
    for (const char c : data)
        digest.add(static_cast<std::uint8_t>(c));
    const auto buffer = digest.finish();
    // A negative size gives an empty array and one above 256 is cut to 256, so the copy stays
    // inside the buffer.
    const int n = std::clamp(size, 0, int(buffer.size()));
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), n);
}

} // namespace crypto
