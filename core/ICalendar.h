// Events as iCalendar (RFC 5545) VEVENTs and back, so that the table can go
// out to the calendars people keep and come in from them. The format itself
// (folding, escapes, time zones) is libical's; here is only the mapping
// between an event line and a VEVENT.
#pragma once

#include <string>
#include <vector>

#include "core/State.h"
#include "platform/Result.h"

// The program's mark on an anniversary ('B'): a yearly VEVENT carrying it
// comes back as an anniversary rather than as a yearly event.
extern const char* const kAnniversaryProperty;  // "X-VORN-ANNIVERSARY"
// The stored line itself. It brings back the exact bytes of a line that the
// standard properties describe only up to its spelling (an option text such
// as "YM", a duration typed "060"); it is used only where it describes the
// same event as those properties, so a calendar's edit always wins.
extern const char* const kLineProperty;  // "X-VORN-LINE"

// Entries the export had to leave out, and why (CP932).
struct LeftOutEvent {
    AnsiString name;
    AnsiString reason;
};

// The table as one VCALENDAR (UTF-8 text, CR LF line ends). Each entry is one
// VEVENT: SUMMARY the name; DTSTART the stored start as floating local time
// (an anniversary at midnight as an all-day date); DURATION the length when
// it has one; RRULE by the option, with RFC 7529's RSCALE=GREGORIAN;
// SKIP=FORWARD where a period lacks the start's day; a UID from the line
// (stable across exports). An entry stored on 29 February of a common year
// has no iCalendar start and is left out (in `leftOut`).
std::string EventsToICalendar(const MainWindowState& form, std::vector<LeftOutEvent>& leftOut);

// What an import did.
struct ICalendarImport {
    int added = 0;
    int alreadyThere = 0;
    std::vector<LeftOutEvent> leftOut;  // could not be held by the table
    int overCapacity = 0;               // held, but the table was full
};

// Adds the VEVENTs of an iCalendar text to the end of the table, in file
// order; nothing already in the table changes, and an event the table
// already held before (the same start, name, recurrence and length) is not
// added again. Sets dataChanged and sortNeeded when it added any. A failure when
// the text is no iCalendar at all.
Result ImportICalendar(MainWindowState& form, const std::string& text, ICalendarImport& result);

// The report of an import for the user (CP932): how many were added, how
// many were there already, which were left out and why (at most `listed`
// of them by name), and how many did not fit.
AnsiString DescribeImport(const ICalendarImport& result, std::size_t listed);

// The name of a calendar's SUMMARY (UTF-8) as the table holds it: a comma
// becomes "，", a control character a blank, a character CP932 lacks "〓".
AnsiString NameFromCalendar(const std::string& utf8);
// `name` cut to at most `maxBytes` bytes, on a character boundary.
AnsiString CutName(const AnsiString& name, int maxBytes);

// ---- The files, as the command line handles them ---------------------------
// Every event of the data file in the current folder, written to `path` in one
// atomic step. `report` says how many went out and which were left out.
Result ExportCalendarFile(const std::string& path, AnsiString& report);
// The events of the iCalendar file at `path` added to the data file in the
// current folder, which is rewritten in one atomic step when any was added.
// Refused, changing nothing, while a running Vorn holds the folder.
Result ImportCalendarFile(const std::string& path, AnsiString& report);
