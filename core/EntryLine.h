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

// Where the editor's name comes from: typed (or changed) by the user, or the
// entry's own name, untouched, which goes back to the file byte for byte
// whatever bytes the file gave it.
enum class NameOrigin { Typed, AsStored };

// The data file holds an event's date and time, the name, the option text
// and the duration text as one line; returns why these texts cannot be
// stored as one (a CP932 message for the user), or an empty text.
// Refused: a comma in any of the three (it would shift the fields when the
// line is read back), a control character (a line break would split the
// line), and a line longer than kEntryLineMaxBytes. A name AsStored is only
// counted: its bytes are no change of the user's.
AnsiString RefuseEntryTexts(const AnsiString& name, const AnsiString& option, const AnsiString& duration,
                            NameOrigin nameOrigin = NameOrigin::Typed);

// The date and the time of day as a line holds them, "2001/05/03" and
// "07:08:09": the separators are the file's, whatever the regional settings
// (which a display of the same moment follows).
inline constexpr char kEntryDatePattern[] = "yyyy'/'mm'/'dd";
inline constexpr char kEntryTimePattern[] = "hh':'mm':'ss";
AnsiString EntryDateText(TDateTime date);
AnsiString EntryTimeText(TDateTime time);

// The line: date "/" and time ":" texts, then name, option and duration,
// joined by commas with nothing around them.
AnsiString BuildEntryLine(const AnsiString& dateText, const AnsiString& timeText, const AnsiString& name,
                          const AnsiString& option, const AnsiString& duration);

// An entry's option byte as the one-character text the boxes and the list
// show; the byte 0 (an empty option field) shows as nothing.
AnsiString OptionText(char option);

// The list's Option cell: the option text, ",", the duration text ("Y,60").
AnsiString OptionCellText(const AnsiString& option, const AnsiString& duration);

// The message for a text the user typed that CP932 cannot hold, or holds
// only as a look-alike; `character` is the first such character, named by
// its code point ("U+1F600"), with the character CP932 has for it where
// there is one (the full-width ￥ for ¥).
AnsiString UnstorableCharacterMessage(const AnsiString& boxName, char32_t character);

// The message for a new entry when the table already holds its 512 events.
AnsiString TableFullMessage();
