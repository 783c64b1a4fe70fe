#pragma once

#include <QString>

// The device part of the settings file "kelvopnt.conf". Devices read it once, at program start.
namespace devices {

inline constexpr const char *kNone = "NONE";

struct CidSettings
{
    QString model = QString::fromLatin1(kNone); // "NONE", "SEEID", "CTIXXX"
    QString comport = QString::fromLatin1(kNone);
};

struct ReaderSettings
{
    QString model = QString::fromLatin1(kNone); // "NONE", "TP3800", "KBTYPE", "JST1320"
    QString comport = QString::fromLatin1(kNone);
    int left = 1; // first card number character in the read data, 1-based
    int length = 7; // card number characters
    QString message; // notice line printed on new TP3800 cards
};

CidSettings readCidSettings(const QString &confFileName);
ReaderSettings readReaderSettings(const QString &confFileName);

// The card number inside a card's data: at most `length` characters from position `left` (1-based; a
// position below 1 counts as 1). Shorter data gives what remains, possibly nothing.
QString cutCardNo(const QString &data, int left, int length);

} // namespace devices
