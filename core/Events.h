// The event record's data file "Vorn.dat": reading, parsing and writing.
#pragma once

#include <string>

#include "core/State.h"
#include "platform/Result.h"

using dat = MainWindowState::dat;

// ---- Byte helpers ---------------------------------------------------------
// They work on bytes of texts of any length (no fixed buffers).
// Ends the text at byte n (0-based); n == -1 (separator absent) leaves it.
void CutAt(std::string& text, int n);
// Keeps only the last n bytes; n >= length keeps the whole text.
std::string& KeepTail(std::string& text, int n);
// 1-based position of the first c, 0 when there is none.
int FindChar(const std::string& text, char c);
int CountChar(const std::string& text, char c);

// ---- Lines ------------------------------------------------------------------
// Fills dateText, timeText, name, option and duration from entry.line; a line
// with exactly two commas is completed with ", ,0" first. Raises
// EConvertError when the duration is not an integer.
void ParseEventLine(MainWindowState& form, dat& entry, int index);

// currentName = entry.name; year/month/day from dateText ('/'), hour/minute/
// second from timeText (':'); dayOfWeek and millisecond are left alone. Raises
// EConvertError when a part is not an integer.
void DecodeEventStart(MainWindowState& form, const dat& entry, DateParts& parts);

// Whether the entry's start decodes to a real calendar date and time, or to
// 29 February of a common year, which the occurrence rules hold as 1 March
// (the check LoadEvents applies; it changes nothing).
bool EventStartIsValid(const dat& entry, AnsiString& reason);

// ---- The file ---------------------------------------------------------------
extern const char* const kDataFileName;  // "Vorn.dat"

// Reads the data file into the table. Returns false (and leaves the table
// and keptLines alone) when the file cannot be opened or read. Lines end at
// a line feed, one CR before it is dropped; a last line without a line break
// counts, an empty file has no line. Lines of any length are read whole.
// A line that cannot be read as an event (ParseEventLine fails, or its start
// is not a date and time: EventStartIsValid) goes to form.keptLines with its
// reason, and once the table is full every further line goes there with an
// empty reason; either way the line costs no other line. Returns true with
// eventCount 0 when the file holds no readable line: the caller then uses
// the default event, as for a missing file.
bool LoadEvents(MainWindowState& form);

// The text of the one message that reports the lines LoadEvents could not
// read (CP932): how many, then at most 10 of them with their 1-based line
// number, the reason and the line's text (control bytes shown as '?', long
// lines shortened), then "ほか N 行" for the rest. Empty when there were none;
// lines kept only because the table was full are no error.
AnsiString DescribeUnreadableLines(const MainWindowState& form);

// Writes the table (then form.keptLines) when dataChanged is 1, each line
// followed by CR LF, replacing the file in one atomic step; with dataChanged
// 0 the file is not touched. Deletes the file (a failure is ignored) when the
// table is empty and no kept line remains; kept lines are never deleted.
// A failure, with the system's reason, when the file could not be written;
// the file on disk is then untouched.
Result SaveEvents(MainWindowState& form);
