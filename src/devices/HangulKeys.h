#pragma once

#include <QString>

namespace devices {

// A keyboard-type card reader types the card's letters as key strokes; with the input method in Korean
// mode they arrive as Hangul. This gives back the keys of the Korean 2-set layout that produced the text
// ("ㅁ1ㅠ2" → "a1b2", "뮤" → "ab"); other characters stay as they are.
QString HangulToKeys(const QString &text);

} // namespace devices
