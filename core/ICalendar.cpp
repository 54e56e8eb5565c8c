#include "core/ICalendar.h"

#include <libical/ical.h>
#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/EntryLine.h"
#include "core/Events.h"
#include "core/Occurrence.h"
#include "platform/Encoding.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"

const char* const kAnniversaryProperty = "X-VORN-ANNIVERSARY";
const char* const kLineProperty = "X-VORN-LINE";

namespace {

constexpr int kMinutesInDay = 1440;
constexpr int kAnniversaryMinutes = 1439;  // an anniversary lasts until 23:59, whatever is stored

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

bool Recurs(char option) { return option == 'B' || option == 'Y' || option == 'M' || option == 'D'; }
// What the occurrence computation makes of an option byte: any other byte
// never steps, as a blank does.
char Effective(char option) { return Recurs(option) ? option : ' '; }

// The stored start of an entry, decoded as the program decodes it.
bool StartOf(const dat& entry, DateParts& parts) {
    AnsiString reason;
    if (!EventStartIsValid(entry, reason)) return false;
    WindowlessState scratch;
    DecodeEventStart(scratch, entry, parts);
    return true;
}

bool IsHeldLeapDay(const DateParts& p) { return p.month == 2 && p.day == 29 && IsLeapYear(p.year) == 0; }

// A period can lack the start's day: 29 February for the yearly rules, the
// 29th and later for the monthly one.
bool DayMayBeMissing(char option, const DateParts& p) {
    if (option == 'M') return p.day >= 29;
    if (option == 'Y' || option == 'B') return p.month == 2 && p.day == 29;
    return false;
}

// FNV-1a, 64 bits: a UID that stays the same as long as the line does.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

icaltimetype LocalMoment(const DateParts& p, bool dateOnly) {
    icaltimetype t = icaltime_null_time();
    t.year = p.year;
    t.month = p.month;
    t.day = p.day;
    t.is_date = dateOnly ? 1 : 0;
    if (!dateOnly) {
        t.hour = p.hour;
        t.minute = p.minute;
        t.second = p.second;
    }
    return t;
}

// The moment of the export, for DTSTAMP: the program's clock, in UTC.
icaltimetype StampNow() {
    DateParts now;
    DecodeParts(Now(), now);
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    local.tm_isdst = -1;
    return icaltime_from_timet_with_zone(std::mktime(&local), 0, icaltimezone_get_utc_timezone());
}

void AddRecurrence(icalcomponent* event, char option, const DateParts& start) {
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    switch (option) {
    case 'B':
    case 'Y': rule.freq = ICAL_YEARLY_RECURRENCE; break;
    case 'M': rule.freq = ICAL_MONTHLY_RECURRENCE; break;
    case 'D': rule.freq = ICAL_DAILY_RECURRENCE; break;
    default: return;
    }
    // RFC 5545 drops a period that lacks the day; the program moves it to
    // the 1st of the next month, which RFC 7529 writes as SKIP=FORWARD.
    char gregorian[] = "GREGORIAN";
    if (DayMayBeMissing(option, start)) {
        rule.rscale = gregorian;
        rule.skip = ICAL_SKIP_FORWARD;
    }
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));
}

// libical writes a DURATION through an int of seconds, which a length of
// more than about 68 years overflows; such a length is written as its text.
void AddLength(icalcomponent* event, std::int32_t minutes) {
    if (minutes <= INT32_MAX / 60) {
        icalcomponent_add_property(event, icalproperty_new_duration(icaldurationtype_from_int(minutes * 60)));
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "P%dDT%dH%dM", minutes / kMinutesInDay, minutes % kMinutesInDay / 60,
                  minutes % 60);
    icalproperty* length = icalproperty_new_x(text);
    icalproperty_set_x_name(length, "DURATION");
    icalcomponent_add_property(event, length);
}

icalcomponent* EventToVEvent(const dat& entry, const DateParts& start, int sameLineBefore, icaltimetype stamp) {
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    char uid[80];
    std::snprintf(uid, sizeof uid, "vorn-%016" PRIx64 "-%d@io.github.tessalsoft.Vorn", Fnv1a(entry.line.str()),
                  sameLineBefore);
    icalcomponent_add_property(event, icalproperty_new_uid(uid));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_summary(Cp932ToUtf8(entry.name.str()).c_str()));

    const char option = Effective(entry.option);
    const bool midnight = start.hour == 0 && start.minute == 0 && start.second == 0;
    // An anniversary at midnight is the whole day, as calendars show one.
    const bool allDay = option == 'B' && midnight;
    icalcomponent_add_property(event, icalproperty_new_dtstart(LocalMoment(start, allDay)));
    const int minutes = option == 'B' ? kAnniversaryMinutes : entry.duration;
    if (!allDay && minutes > 0) AddLength(event, minutes);
    AddRecurrence(event, option, start);
    if (option == 'B') {
        icalproperty* mark = icalproperty_new_x("TRUE");
        icalproperty_set_x_name(mark, kAnniversaryProperty);
        icalcomponent_add_property(event, mark);
    }
    icalproperty* line = icalproperty_new_x(Cp932ToUtf8(entry.line.str()).c_str());
    icalproperty_set_x_name(line, kLineProperty);
    icalcomponent_add_property(event, line);
    return event;
}

std::string ComponentText(icalcomponent* c) {
    char* text = icalcomponent_as_ical_string_r(c);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

std::string EventsToICalendar(const MainWindowState& form, std::vector<LeftOutEvent>& leftOut) {
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Tessal Soft//Vorn//JA"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const icaltimetype stamp = StampNow();
    for (int i = 0; i < form.eventCount; ++i) {
        const dat& entry = form.events[static_cast<std::size_t>(i)];
        DateParts start;
        if (!StartOf(entry, start)) {
            leftOut.push_back({entry.name, "開始日時が暦にありません"});
            continue;
        }
        if (IsHeldLeapDay(start)) {
            leftOut.push_back({entry.name, "平年の 2 月 29 日は iCalendar の開始日にできません"});
            continue;
        }
        // Two equal lines are two events: each keeps a UID of its own.
        int sameBefore = 0;
        for (int k = 0; k < i; ++k)
            if (form.events[static_cast<std::size_t>(k)].line == entry.line) ++sameBefore;
        icalcomponent_add_component(calendar.get(), EventToVEvent(entry, start, sameBefore, stamp));
    }
    return ComponentText(calendar.get());
}

// ---- Import -------------------------------------------------------------------

namespace {

// One code point of well-formed UTF-8 at `i`, or -1 (one byte consumed).
long NextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
        ++i;
        return -1;
    }
    long cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        if ((b(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(n);
    return cp;
}

}  // namespace

AnsiString NameFromCalendar(const std::string& utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t from = i;
        const long cp = NextCodePoint(utf8, i);
        if (cp == ',') {
            out += AnsiString("，").str();  // the data file's field separator
        } else if (cp >= 0 && (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))) {
            out += ' ';  // a line break would split the line
        } else if (cp < 0) {
            out += AnsiString("〓").str();
        } else {
            const std::string bytes = Utf8ToCp932(utf8.substr(from, i - from));
            out += (bytes == "?" && cp != '?') ? AnsiString("〓").str() : bytes;
        }
    }
    return out;
}

AnsiString CutName(const AnsiString& name, int maxBytes) {
    const std::string& s = name.str();
    std::size_t keep = 0;
    while (keep < s.size()) {
        const std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(s[keep])) ? 2 : 1;
        if (keep + width > static_cast<std::size_t>(maxBytes < 0 ? 0 : maxBytes)) break;
        keep += width;
    }
    return s.substr(0, std::min(keep, s.size()));
}

namespace {

// An event as the table would hold it, read from a VEVENT.
struct Candidate {
    DateParts start;
    AnsiString name;
    char option = ' ';
    std::int64_t minutes = 0;
};

// A date, or a time of day with neither zone nor UTC: it reads the same
// on every clock.
bool IsFloating(icaltimetype t) { return t.is_date || (!t.zone && !icaltime_is_utc(t)); }

// A time of a VEVENT as the local clock reads it: a floating time or a date
// as it is, a time in UTC or in a zone converted. False for a zone libical
// does not know.
bool ToLocal(icalproperty* prop, icaltimetype t, DateParts& out, AnsiString& why) {
    if (IsFloating(t)) {
        if (!t.zone && icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER)) {
            const char* tzid = icalparameter_get_tzid(icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER));
            why = "タイムゾーン「" + NameFromCalendar(tzid ? tzid : "") + "」が分かりません";
            return false;
        }
        out.year = static_cast<Word>(t.year);
        out.month = static_cast<Word>(t.month);
        out.day = static_cast<Word>(t.day);
        out.hour = static_cast<Word>(t.is_date ? 0 : t.hour);
        out.minute = static_cast<Word>(t.is_date ? 0 : t.minute);
        out.second = static_cast<Word>(t.is_date ? 0 : t.second);
        return true;
    }
    const std::time_t utc = icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
    std::tm local{};
    if (!localtime_r(&utc, &local) || local.tm_year + 1900 < 1 || local.tm_year + 1900 > 9999) {
        why = "開始日時が 1 年から 9999 年の外です";
        return false;
    }
    out.year = static_cast<Word>(local.tm_year + 1900);
    out.month = static_cast<Word>(local.tm_mon + 1);
    out.day = static_cast<Word>(local.tm_mday);
    out.hour = static_cast<Word>(local.tm_hour);
    out.minute = static_cast<Word>(local.tm_min);
    out.second = static_cast<Word>(local.tm_sec);
    return true;
}

// Seconds of a time on one scale with its partner: two floating times (or
// dates) as they read, anything else as the moment it is.
std::int64_t Seconds(icaltimetype t, bool bothFloating) {
    if (bothFloating || !IsFloating(t))
        return icaltime_as_timet_with_zone(t, (bothFloating || !t.zone) ? icaltimezone_get_utc_timezone() : t.zone);
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.is_date ? 0 : t.hour;
    local.tm_min = t.is_date ? 0 : t.minute;
    local.tm_sec = t.is_date ? 0 : t.second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

bool LengthOf(icalcomponent* event, icaltimetype start, Candidate& c, AnsiString& why) {
    std::int64_t seconds = 0;
    if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        // Summed here: libical's own sum is an int, which weeks overflow.
        const icaldurationtype v = icalproperty_get_duration(d);
        seconds =
            (((static_cast<std::int64_t>(v.weeks) * 7 + v.days) * 24 + v.hours) * 60 + v.minutes) * 60 + v.seconds;
        if (v.is_neg) seconds = -seconds;
    } else if (icalproperty* e = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = icalproperty_get_datetime_with_component(e, event);
        const bool bothFloating = IsFloating(start) && IsFloating(end);
        seconds = Seconds(end, bothFloating) - Seconds(start, bothFloating);
    } else {
        // RFC 5545: an all-day event without an end lasts its one day.
        seconds = start.is_date ? kMinutesInDay * 60 : 0;
    }
    if (seconds < 0) {
        why = "終了が開始より前です";
        return false;
    }
    c.minutes = seconds / 60;
    if (c.minutes > INT32_MAX) {
        why = "長さが表せません";
        return false;
    }
    return true;
}

bool HasByParts(const icalrecurrencetype& r) {
    return r.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           r.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           r.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           r.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           r.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// The value of the VEVENT's X- property of that name, or null.
const char* XValue(icalcomponent* event, const char* name) {
    for (icalproperty* x = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); x;
         x = icalcomponent_get_next_property(event, ICAL_X_PROPERTY))
        if (const char* n = icalproperty_get_x_name(x); n && std::strcmp(n, name) == 0) return icalproperty_get_x(x);
    return nullptr;
}

// The option of the table that the VEVENT's recurrence is, or why there is
// none: only a plain yearly, monthly or daily rule is one.
bool OptionOf(icalcomponent* event, Candidate& c, AnsiString& why) {
    const int rules = icalcomponent_count_properties(event, ICAL_RRULE_PROPERTY);
    const bool extras = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) ||
                        icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY) ||
                        icalcomponent_get_first_property(event, ICAL_EXRULE_PROPERTY);
    if (extras || rules > 1) {
        why = "繰り返しに除外日や追加の日があります";
        return false;
    }
    if (rules == 0) {
        c.option = ' ';
        return true;
    }
    icalproperty* prop = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    const icalrecurrencetype r = icalproperty_get_rrule(prop);
    const AnsiString text = AnsiString(" (RRULE:") +
                            NameFromCalendar(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&r))) + ")";
    switch (r.freq) {
    case ICAL_YEARLY_RECURRENCE: c.option = 'Y'; break;
    case ICAL_MONTHLY_RECURRENCE: c.option = 'M'; break;
    case ICAL_DAILY_RECURRENCE: c.option = 'D'; break;
    default: why = "毎年・毎月・毎日のどれでもない繰り返しです" + text; return false;
    }
    if (r.interval > 1) why = "一つおきなどの間隔のある繰り返しです" + text;
    else if (r.count > 0 || !icaltime_is_null_time(r.until)) why = "回数か終わりのある繰り返しです" + text;
    else if (HasByParts(r)) why = "曜日や日付を指定した繰り返しです" + text;
    else if (r.rscale && strcasecmp(r.rscale, "GREGORIAN") != 0) why = "グレゴリオ暦以外の繰り返しです" + text;
    else if (r.skip == ICAL_SKIP_BACKWARD && DayMayBeMissing(c.option, c.start))
        why = "月末の扱いが違う繰り返しです" + text;
    if (!why.IsEmpty()) return false;
    const char* mark = XValue(event, kAnniversaryProperty);
    if (c.option == 'Y' && mark && strcasecmp(mark, "TRUE") == 0) c.option = 'B';
    return true;
}

bool ReadVEvent(icalcomponent* event, Candidate& c, AnsiString& why) {
    const char* summary = icalcomponent_get_summary(event);
    c.name = NameFromCalendar(summary ? summary : "");
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
        why = "繰り返しの一回分だけの変更です";
        return false;
    }
    icalproperty* startProp = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    // With its zone: the file's VTIMEZONE, or libical's own for the name.
    const icaltimetype start =
        startProp ? icalproperty_get_datetime_with_component(startProp, event) : icaltime_null_time();
    if (!startProp || icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
        why = "開始日時がありません";
        return false;
    }
    if (!ToLocal(startProp, start, c.start, why)) return false;
    TDateTime unused = 0;
    if (!TryEncodeDate(c.start.year, c.start.month, c.start.day, unused)) {
        why = "開始日時が 1 年から 9999 年の外です";
        return false;
    }
    // libical takes a time as written, 25:00 or a leap second too.
    if (!TryEncodeTime(c.start.hour, c.start.minute, c.start.second, 0, unused)) {
        why = "開始時刻が暦にありません";
        return false;
    }
    if (!LengthOf(event, start, c, why) || !OptionOf(event, c, why)) return false;
    if (c.option == 'B') c.minutes = 0;  // as the editor stores one: its length is always 1439
    return true;
}

// Two events are the same when the program would count them alike.
struct Key {
    DateParts start;
    AnsiString name;
    char option;
    std::int32_t minutes;
    bool operator==(const Key& o) const {
        const DateParts& a = start;
        const DateParts& b = o.start;
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
               a.second == b.second && name == o.name && option == o.option && minutes == o.minutes;
    }
};

bool KeyOf(const dat& entry, Key& key) {
    if (!StartOf(entry, key.start)) return false;
    key.name = entry.name;
    key.option = Effective(entry.option);
    // An anniversary's stored length plays no part; a negative one ends
    // before it starts, which no calendar can say either.
    key.minutes = key.option == 'B' || entry.duration < 0 ? 0 : entry.duration;
    return true;
}

std::string Two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// The line the editor would have written for the candidate, its name cut so
// that the line fits.
AnsiString BuildLine(const Candidate& c) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", c.start.year, c.start.month, c.start.day);
    const std::string time = Two(c.start.hour) + ":" + Two(c.start.minute) + ":" + Two(c.start.second);
    const AnsiString option(std::string(1, c.option));
    const AnsiString duration = IntToStr(static_cast<std::int32_t>(c.minutes));
    const int room = kEntryLineMaxBytes - (static_cast<int>(std::string(date).size() + time.size()) + 4 +
                                           option.Length() + duration.Length());
    return BuildEntryLine(date, time, CutName(c.name, room), option, duration);
}

AnsiString WithoutOuterBlanks(const AnsiString& text) {
    const std::string& s = text.str();
    const std::size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The entry for a candidate: its stored line when the VEVENT carries one that
// says the same (the exact bytes come back), else the line built from it.
dat EntryOf(const Candidate& c, const char* storedLine) {
    WindowlessState scratch;
    dat built;
    built.line = BuildLine(c);
    ParseEventLine(scratch, built, 0);
    if (storedLine) {
        dat stored;
        stored.line = Utf8ToCp932(storedLine);
        Key a, b;
        try {
            ParseEventLine(scratch, stored, 0);
            const std::string& bytes = stored.line.str();
            // A control byte (a line break) would split the line in the file.
            const bool plain = std::none_of(bytes.begin(), bytes.end(), [](char ch) {
                return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
            });
            if (plain && stored.line.Length() <= kEntryLineMaxBytes && KeyOf(stored, a) && KeyOf(built, b)) {
                // libical drops the blanks around a value it reads: a name's
                // own blanks there come back through the line.
                a.name = WithoutOuterBlanks(a.name);
                b.name = WithoutOuterBlanks(b.name);
                if (a == b) return stored;
            }
        } catch (const EConvertError&) {
        }
    }
    return built;
}

void CollectEvents(icalcomponent* root, std::vector<icalcomponent*>& out) {
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        out.push_back(root);
        return;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT))
        if (icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT || icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT)
            CollectEvents(c, out);
}

}  // namespace

Result ImportICalendar(MainWindowState& form, const std::string& text, ICalendarImport& result) {
    Component root(icalparser_parse_string(text.c_str()));
    const icalcomponent_kind kind = root ? icalcomponent_isa(root.get()) : ICAL_NO_COMPONENT;
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT)
        return Result::Failure("iCalendar のファイルとして読めません（BEGIN:VCALENDAR から END:VCALENDAR までの形）");
    std::vector<icalcomponent*> events;
    CollectEvents(root.get(), events);

    // Only what the table held before: two equal events of one file are two
    // events (a table may hold the same line twice, and exports it so).
    std::vector<Key> held;
    for (int i = 0; i < form.eventCount; ++i) {
        Key k;
        if (KeyOf(form.events[static_cast<std::size_t>(i)], k)) held.push_back(k);
    }
    for (icalcomponent* event : events) {
        Candidate c;
        AnsiString why;
        if (!ReadVEvent(event, c, why)) {
            result.leftOut.push_back({c.name, why});
            continue;
        }
        dat entry = EntryOf(c, XValue(event, kLineProperty));
        Key key;
        KeyOf(entry, key);
        bool there = false;
        for (const Key& k : held) there = there || k == key;
        if (there) {
            ++result.alreadyThere;
            continue;
        }
        if (form.eventCount >= MainWindowState::kCapacity) {
            ++result.overCapacity;
            continue;
        }
        form.events[static_cast<std::size_t>(form.eventCount)] = entry;
        ++form.eventCount;
        ++result.added;
    }
    if (result.added > 0) {
        form.dataChanged = 1;
        form.sortNeeded = 1;
    }
    return Result::Success();
}

namespace {

AnsiString Named(const AnsiString& name) { return name.IsEmpty() ? AnsiString("（名前なし）") : "「" + name + "」"; }

}  // namespace

AnsiString DescribeImport(const ICalendarImport& r, std::size_t listed) {
    AnsiString text = IntToStr(r.added) + " 件の予定を追加しました。";
    if (r.alreadyThere > 0) text += "\n" + IntToStr(r.alreadyThere) + " 件はすでにあるので追加しませんでした。";
    if (!r.leftOut.empty()) {
        text += "\n次の " + IntToStr(static_cast<std::int32_t>(r.leftOut.size())) +
                " 件はこのプログラムの予定にできないので読み込みませんでした。";
        for (std::size_t i = 0; i < r.leftOut.size() && i < listed; ++i)
            text += "\n・" + Named(r.leftOut[i].name) + ": " + r.leftOut[i].reason;
        if (r.leftOut.size() > listed)
            text += "\n・ほか " + IntToStr(static_cast<std::int32_t>(r.leftOut.size() - listed)) + " 件";
    }
    if (r.overCapacity > 0)
        text += "\n" + IntToStr(r.overCapacity) + " 件は予定が " + IntToStr(MainWindowState::kCapacity) +
                " 件を超えるので読み込みませんでした。";
    return text;
}

// ---- The files --------------------------------------------------------------

Result ExportCalendarFile(const std::string& path, AnsiString& report) {
    WindowlessState form;
    if (!LoadEvents(form)) {
        if (!form.dataFileError.IsEmpty()) return Result::Failure(form.dataFileError);
        return Result::Failure(AnsiString(kDataFileName) + " がこのフォルダにありません");
    }
    if (form.eventCount == 0) return Result::Failure(AnsiString(kDataFileName) + " に書き出す予定がありません");
    std::vector<LeftOutEvent> leftOut;
    const std::string text = EventsToICalendar(form, leftOut);
    Result written = WriteFileAtomically(path, text);
    if (!written) return written;
    report = IntToStr(form.eventCount - static_cast<std::int32_t>(leftOut.size())) + " 件の予定を " +
             PathForDisplay(path) + " に書き出しました。";
    for (const LeftOutEvent& e : leftOut) report += "\n・「" + e.name + "」は書き出せません: " + e.reason;
    int unreadable = 0;
    for (const KeptLine& kept : form.keptLines) unreadable += kept.reason.IsEmpty() ? 0 : 1;
    if (unreadable > 0)
        report +=
            "\n" + AnsiString(kDataFileName) + " の読めない " + IntToStr(unreadable) + " 行は書き出していません。";
    return Result::Success();
}

Result ImportCalendarFile(const std::string& path, AnsiString& report) {
    FolderLock lock;
    std::string busy;
    if (!lock.Acquire(kDataFileName, busy))
        return Result::Failure("Vorn が次のフォルダのデータファイル " + AnsiString(kDataFileName) +
                               " で動いているので、読み込みません。Vorn を終了してからもう一度どうぞ。\n" +
                               PathForDisplay(busy));
    const FileBytes file = ReadWholeFile(path);
    if (!file.status) return file.status;
    if (!file.bytes) return Result::Failure(PathForDisplay(path) + " がありません");
    WindowlessState form;
    LoadEvents(form);
    if (!form.dataFileError.IsEmpty()) return Result::Failure(form.dataFileError);
    ICalendarImport result;
    Result imported = ImportICalendar(form, *file.bytes, result);
    if (!imported) return imported;
    if (result.added > 0) {
        Result saved = SaveEvents(form);
        if (!saved) return saved;
    }
    report = DescribeImport(result, SIZE_MAX);
    return Result::Success();
}
