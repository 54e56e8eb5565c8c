#include "core/Events.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Encoding.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"

const char* const kDataFileName = "Vorn.dat";

// ---- Byte helpers -----------------------------------------------------------

void CutAt(std::string& text, int n) {
    if (n >= 0 && static_cast<std::size_t>(n) < text.size()) text.resize(static_cast<std::size_t>(n));
}

std::string& KeepTail(std::string& text, int n) {
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) < text.size()) text.erase(0, text.size() - static_cast<std::size_t>(n));
    return text;
}

int FindChar(const std::string& text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int CountChar(const std::string& text, char c) {
    int count = 0;
    for (char b : text) count += (b == c);
    return count;
}

namespace {

// Field k (1-based) of `text`: k - 1 times drop everything up to and
// including the next separator, then end the text before the following one
// unless this is the last field wanted (which keeps any later separators).
// A missing separator drops or cuts nothing, so the remainder repeats.
std::string_view Field(std::string_view text, char sep, int k, bool last) {
    std::size_t begin = 0;
    for (int i = 1; i < k; ++i) {
        const std::size_t at = text.find(sep, begin);
        if (at != std::string::npos) begin = at + 1;
    }
    const std::size_t end = last ? std::string_view::npos : text.find(sep, begin);
    return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

}  // namespace

// ---- Lines ------------------------------------------------------------------

void ParseEventLine(MainWindowState& /*form*/, dat& entry, int /*index*/) {
    std::string& line = entry.line.str();
    if (CountChar(line, ',') == 2) line += ", ,0";
    entry.dateText = std::string(Field(line, ',', 1, false));
    entry.timeText = std::string(Field(line, ',', 2, false));
    entry.name = std::string(Field(line, ',', 3, false));
    const std::string_view option = Field(line, ',', 4, false);
    entry.option = option.empty() ? '\0' : option[0];
    entry.duration = StrToIntOf(Field(line, ',', 5, true));
}

namespace {

// The start as DecodeEventStart reads it. Each part keeps the low 16 bits
// of its integer, as the record's fields are 16-bit.
void DecodeStartParts(const dat& entry, DateParts& parts) {
    const std::string& date = entry.dateText.str();
    parts.year = static_cast<Word>(StrToIntOf(Field(date, '/', 1, false)));
    parts.month = static_cast<Word>(StrToIntOf(Field(date, '/', 2, false)));
    parts.day = static_cast<Word>(StrToIntOf(Field(date, '/', 3, true)));
    const std::string& time = entry.timeText.str();
    parts.hour = static_cast<Word>(StrToIntOf(Field(time, ':', 1, false)));
    parts.minute = static_cast<Word>(StrToIntOf(Field(time, ':', 2, false)));
    parts.second = static_cast<Word>(StrToIntOf(Field(time, ':', 3, true)));
}

}  // namespace

void DecodeEventStart(MainWindowState& form, const dat& entry, DateParts& parts) {
    form.currentName = entry.name;
    DecodeStartParts(entry, parts);
}

bool EventStartIsValid(const dat& entry, AnsiString& reason) {
    DateParts parts;
    try {
        DecodeStartParts(entry, parts);
    } catch (const EConvertError& e) {
        reason = e.Message;
        return false;
    }
    TDateTime unused = 0;
    // 29 February of a common year: the occurrence rules hold it as 1 March.
    const bool leapDayHeld = parts.month == 2 && parts.day == 29 && parts.year >= 1 && parts.year <= 9999;
    if (!leapDayHeld && !TryEncodeDate(parts.year, parts.month, parts.day, unused)) {
        reason = "日付 \"" + entry.dateText + "\" は暦にありません";
        return false;
    }
    if (!TryEncodeTime(parts.hour, parts.minute, parts.second, 0, unused)) {
        reason = "時刻 \"" + entry.timeText + "\" は正しくありません";
        return false;
    }
    return true;
}

// ---- The file ---------------------------------------------------------------

bool LoadEvents(MainWindowState& form) {
    const FileBytes file = ReadWholeFile(kDataFileName);
    form.dataFileError = file.status.Error();
    form.dataFileOrigin = ObserveFile(kDataFileName);
    if (!file.bytes) return false;
    const std::string& bytes = *file.bytes;

    form.keptLines.clear();
    int count = 0;
    int lineNumber = 0;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        std::string line;
        if (end == std::string::npos) {
            line = bytes.substr(begin);
            begin = bytes.size();
        } else {
            line = bytes.substr(begin, end - begin);
            begin = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
        }
        ++lineNumber;

        if (count == MainWindowState::kCapacity) {
            form.keptLines.push_back({std::move(line), lineNumber, AnsiString()});
            continue;
        }
        // Parsed into a copy: a line that fails leaves no half-filled entry.
        dat entry;
        entry.line = line;
        bool readable = true;
        AnsiString reason;
        try {
            ParseEventLine(form, entry, count);
        } catch (const EConvertError& e) {
            readable = false;
            reason = e.Message;
        }
        if (readable) readable = EventStartIsValid(entry, reason);
        if (!readable) {
            // An empty reason would mark the line as merely beyond the table.
            if (reason.IsEmpty()) reason = "読めません";
            form.keptLines.push_back({std::move(line), lineNumber, reason});
            continue;
        }
        form.events[static_cast<std::size_t>(count)] = std::move(entry);
        ++count;
    }
    form.eventCount = count;
    return true;
}

namespace {

constexpr int kListedLines = 10;
constexpr std::size_t kShownBytes = 80;

// The line as the message shows it: control bytes (a NUL would end the text
// early) become '?', and a long line is shortened on a character boundary.
std::string ShownText(const std::string& line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        const std::size_t width = (IsCp932LeadByte(b) && i + 1 < line.size()) ? 2 : 1;
        if (out.size() + width > kShownBytes) {
            out += "…";
            break;
        }
        if (width == 1) {
            out += (b < 0x20 || b == 0x7F) ? '?' : static_cast<char>(b);
        } else {
            out.append(line, i, 2);
        }
        i += width;
    }
    return out;
}

}  // namespace

AnsiString DescribeUnreadableLines(const MainWindowState& form) {
    std::vector<const KeptLine*> unreadable;
    for (const KeptLine& kept : form.keptLines)
        if (!kept.reason.IsEmpty()) unreadable.push_back(&kept);
    if (unreadable.empty()) return AnsiString();

    AnsiString text = AnsiString(kDataFileName) + " の " + IntToStr(static_cast<long long>(unreadable.size())) +
                      " 行を予定として読めませんでした。これらの行は変えずにファイルに残します。\n";
    const std::size_t listed = std::min<std::size_t>(unreadable.size(), kListedLines);
    for (std::size_t i = 0; i < listed; ++i) {
        const KeptLine& kept = *unreadable[i];
        const AnsiString shown = kept.bytes.empty() ? AnsiString("（空の行）") : AnsiString(ShownText(kept.bytes));
        text +=
            "\n" + IntToStr(kept.lineNumber) + " 行目: " + AnsiString(ShownText(kept.reason.str())) + "\n  " + shown;
    }
    if (unreadable.size() > listed)
        text += "\n\nほか " + IntToStr(static_cast<long long>(unreadable.size() - listed)) + " 行";
    return text;
}

Result SaveEvents(MainWindowState& form) {
    // A file that exists but could not be read may still hold the user's
    // events: neither replace nor delete it.
    if (!form.dataFileError.IsEmpty()) {
        if (form.dataChanged != 1) return Result::Success();
        return Result::Failure("起動時に読めなかったファイルは上書きしません（" + form.dataFileError + "）");
    }
    const bool nothingToKeep = form.eventCount <= 0 && form.keptLines.empty();
    if (form.dataChanged == 1 && !nothingToKeep) {
        std::string content;
        for (int i = 0; i < form.eventCount; ++i) {
            content += form.events[static_cast<std::size_t>(i)].line.str();
            content += "\r\n";
        }
        for (const KeptLine& kept : form.keptLines) {
            content += kept.bytes;
            content += "\r\n";
        }
        Result written = WriteFileAtomically(kDataFileName, content, &form.dataFileOrigin);
        if (!written) return written;
    }
    // An empty table leaves no file behind: the next start takes the default
    // event. A failure (no such file) means there is nothing to remove.
    if (nothingToKeep) DeleteFileA(kDataFileName);
    return Result::Success();
}
