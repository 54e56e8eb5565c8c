// The editor's rules for the texts of one entry line: what it may store and
// the line it builds ("yyyy/mm/dd,hh:mm:ss,name,option,duration").
#pragma once

#include "platform/System.h"

// A stored line stays within this many bytes, so that every reader of the
// data file (which reads a line into 256 bytes) reads it whole.
inline constexpr int kEntryLineMaxBytes = 255;
// Date, time and the four commas around them take this much of a line.
inline constexpr int kEntryLineFixedBytes = 10 + 1 + 8 + 1 + 1 + 1;
// The editor's boxes are bounded so that a line built from them always fits.
inline constexpr int kOptionBoxMaxBytes = 8;
inline constexpr int kDurationBoxMaxBytes = 11;  // "-2147483648"
inline constexpr int kNameBoxMaxBytes =
    kEntryLineMaxBytes - kEntryLineFixedBytes - kOptionBoxMaxBytes - kDurationBoxMaxBytes;
static_assert(kNameBoxMaxBytes == 214);

// The data file holds an event's date and time, the name, the option text
// and the duration text as one line; returns why these texts cannot be
// stored as one (a CP932 message for the user), or an empty text.
// Refused: a comma in any of the three (it would shift the fields when the
// line is read back), a control character (a line break would split the
// line), and a line longer than kEntryLineMaxBytes.
AnsiString RefuseEntryTexts(const AnsiString& name, const AnsiString& option, const AnsiString& duration);

// The line: date "/" and time ":" texts, then name, option and duration,
// joined by commas with nothing around them.
AnsiString BuildEntryLine(const AnsiString& dateText, const AnsiString& timeText, const AnsiString& name,
                          const AnsiString& option, const AnsiString& duration);

// The message for a text the user typed that CP932 cannot hold; `character`
// names the first such character ("U+1F600").
AnsiString UnstorableCharacterMessage(const AnsiString& boxName, const AnsiString& character);

// The message for a new entry when the table already holds its 512 events.
AnsiString TableFullMessage();
