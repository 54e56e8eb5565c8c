// Seeded random fuzzing of the two file formats the user's data lives in:
//   data  Vorn.dat: read, write, read again gives the same table and kept
//         lines, a second write the same bytes; the first event is decoded
//         and computed (under the sanitizers, any overflow in the date code
//         stops the run).
//   ini   !Tessal.ini: a written key reads back, no other key changes, and
//         writing it again changes nothing.
//   ics   an iCalendar file: every event the import adds is a line the data
//         file holds (255 bytes at most, parsed, a real start), and the
//         added table exported and imported into an empty one comes back
//         line for line.
// Each input is a file of the corpus, mutated; the run lasts the given
// number of seconds. A failing input is written to ./fuzz-failure-<mode>.
//
//   round_trip_fuzz data|ini|ics <corpus folder> <seconds> [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/EntryLine.h"
#include "core/Events.h"
#include "core/ICalendar.h"
#include "core/Occurrence.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;

namespace {

// Feeds corpus files and random variations of them to one of three round-trip checks until the
// time is up. main collects the corpus, moves into a temporary directory and fixes the clock, then
// passes each input to CheckData, CheckIni or CheckIcs. These load it, write it out, load the
// result and compare, using TableOf for events and Slurp for raw bytes. A mismatch goes to Fail,
// which saves the input and ends the process. One Mutator makes all the random choices, so the
// order of calls to it is part of what a seed reproduces.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next call reads it.
void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Does not return, so callers go on without an else branch, as if the checked condition held.
[[noreturn]] void Fail(const char* mode, const std::string& input, const std::string& why) {
    const std::string name = std::string("fuzz-failure-") + mode;
    Put(fs::current_path() / name, input);
    std::fprintf(stderr, "round_trip_fuzz %s: %s (input saved as %s)\n", mode, why.c_str(), name.c_str());
    std::abort();
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : rng_(seed) {}
    // Works on its own copy of the input, so the corpus stays as loaded. Applies 1 to 4 random
    // edits, and the corpus must hold at least one entry because case 3 indexes it
    // unconditionally.
    std::string Mutate(std::string s, const std::vector<std::string>& corpus) {
        const int rounds = 1 + Pick(4);
        for (int r = 0; r < rounds; ++r) {
            switch (Pick(7)) {
            case 0:
                if (!s.empty()) s[Pick(s.size())] = static_cast<char>(Pick(256));
                break;
            // Pick(size + 1) also allows the position after the last byte, so text can be
            // appended, and an empty string can grow again.
            case 1: s.insert(Pick(s.size() + 1), 1, Interesting()); break;
            case 2:
                if (!s.empty()) {
                    const std::size_t at = Pick(s.size());
                    // The length is capped by what is left: in 20 bytes with at = 18, min(16, 2) =
                    // 2, so one or two bytes go.
                    s.erase(at, 1 + Pick(std::min<std::size_t>(16, s.size() - at)));
                }
                break;
            case 3: {
                const std::string& other = corpus[Pick(corpus.size())];
                if (!other.empty()) {
                    const std::size_t at = Pick(other.size());
                    // substr stops at the end of the string, so the length of 1 to 64 needs no
                    // check; only the start has to be in range, hence the test for empty above.
                    s.insert(Pick(s.size() + 1), other.substr(at, 1 + Pick(64)));
                }
                break;
            }
            case 4:
                if (!s.empty()) {
                    const std::size_t at = Pick(s.size());
                    // substr returns a separate copy, so inserting it into the same string is well
                    // defined.
                    s.insert(Pick(s.size() + 1), s.substr(at, 1 + Pick(32)));
                }
                break;
            case 5: {
                static const char* const kNumbers[] = {"0",           "-1",   "65535", "65536", "70000", "2147483647",
                                                       "-2147483648", "9999", "10000", "29",    "31",    "0x7f"};
                s.insert(Pick(s.size() + 1), kNumbers[Pick(sizeof kNumbers / sizeof *kNumbers)]);
                break;
            }
            default:
                // Growth does not build up from input to input, since each one starts from a
                // corpus entry and a round adds at most 64 bytes. The cut therefore matters for
                // entries that are already long.
                if (s.size() > 4096) s.resize(4096);
                break;
            }
        }
        return s;
    }
    // Returns 0 to n - 1. For n = 0 it returns 0, as n - 1 would wrap to the largest size_t;
    // callers that use the result as an index must rule out empty containers themselves.
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

private:
    char Interesting() {
        static const char kBytes[] = {'\r', '\n', ',',    '/',    ':', '[', ']', '=', ';', ' ', '\t',
                                      '"',  '\0', '\x81', '\x5c', 'B', 'Y', 'M', 'D', '0', '9'};
        return kBytes[Pick(sizeof kBytes)];
    }
    std::mt19937_64 rng_;
};

// What has to survive a save: the event lines and the lines kept aside. Vectors compare element by
// element, so a changed order counts as a difference too.
struct Table {
    std::vector<std::string> lines;
    std::vector<std::string> kept;
    bool operator==(const Table& o) const { return lines == o.lines && kept == o.kept; }
};

Table TableOf(const MainWindowState& f) {
    Table t;
    // Only the first eventCount entries are part of the table.
    for (int i = 0; i < f.eventCount; ++i) t.lines.push_back(f.events[static_cast<std::size_t>(i)].line.str());
    for (const KeptLine& k : f.keptLines) t.kept.push_back(k.bytes);
    return t;
}

void CheckData(const std::string& input) {
    Put("Vorn.dat", input);
    auto first = std::make_unique<WindowlessState>();
    if (!LoadEvents(*first)) Fail("data", input, "a regular file did not load");
    (void)DescribeUnreadableLines(*first);
    if (first->eventCount > 0) {
        // A conversion error is an accepted outcome for a mutated line. Any other exception is not
        // caught here and ends the run.
        try {
            DecodeEventStart(*first, first->events[0], first->startParts);
            ComputeOccurrence(*first, first->events[0]);
            ComputeEnd(*first, first->events[0].duration, first->events[0].option);
        } catch (const EConvertError&) {
        }
    }
    // Nothing has edited the table, so the flag is set by hand before each of the two saves.
    first->dataChanged = 1;
    if (!SaveEvents(*first)) Fail("data", input, "the first save failed");
    const bool written = fs::exists("Vorn.dat");
    const std::string saved = written ? Slurp("Vorn.dat") : std::string();
    if (!written) {
        // A missing file after a save is right only if there was nothing to store: no events and
        // no kept lines.
        if (first->eventCount != 0 || !first->keptLines.empty()) Fail("data", input, "a table was deleted");
        return;
    }
    auto second = std::make_unique<WindowlessState>();
    if (!LoadEvents(*second)) Fail("data", input, "the saved file did not load");
    // The first table is taken after its save, so a save that altered the state in memory is
    // compared in its altered form.
    if (!(TableOf(*first) == TableOf(*second))) Fail("data", input, "the table changed through a save");
    second->dataChanged = 1;
    if (!SaveEvents(*second)) Fail("data", input, "the second save failed");
    // Rewriting may tidy the user's bytes once, but the result must then be stable: saving what
    // was just loaded gives the same file.
    if (Slurp("Vorn.dat") != saved) Fail("data", input, "a second save wrote other bytes");
}

void CheckIni(const std::string& input, Mutator& m) {
    const std::string path = (fs::current_path() / "fuzz.ini").string();
    Put(path, input);
    // "vorn" differs from "Vorn" only in case and names the same section, so a write through one
    // must be expected to show through the other.
    static const char* const kSections[] = {"Vorn", "Other", "vorn"};
    static const char* const kKeys[] = {"Left", "Top", "SaveOption", "x", "LSKey"};
    const char* key = kKeys[m.Pick(5)];
    std::string value;
    for (std::size_t n = m.Pick(6); n > 0; --n) value += "0123456789abcXYZ"[m.Pick(16)];
    TIniFile ini(path.c_str());
    // Holds 3 * 5 = 15 values, section by section. The loop after the write must visit them in the
    // same order, as i is the only link: Top in "Other" is entry 5 + 1 = 6.
    std::vector<std::string> before;
    for (const char* s : kSections)
        for (const char* k : kKeys) before.push_back(ini.ReadString(s, k, "<none>").str());
    try {
        ini.WriteString("Vorn", key, value.c_str());
    } catch (const EIniFileException&) {
        Fail("ini", input, "a write to a regular file failed");
    }
    if (ini.ReadString("Vorn", key, "<none>").str() != value)
        Fail("ini", input, std::string("key ") + key + " did not read back");
    std::size_t i = 0;
    for (const char* s : kSections)
        for (const char* k : kKeys) {
            const std::string now = ini.ReadString(s, k, "<none>").str();
            // The written key may change under both spellings of its section; the other 13 values
            // must stay the same.
            const bool written = std::string(k) == key && (std::string(s) == "Vorn" || std::string(s) == "vorn");
            if (!written && now != before[i]) Fail("ini", input, std::string("[") + s + "] " + k + " changed");
            ++i;
        }
    const std::string once = Slurp(path);
    ini.WriteString("Vorn", key, value.c_str());
    if (Slurp(path) != once) Fail("ini", input, "writing the same value again changed the file");
}

void CheckIcs(const std::string& input) {
    auto form = std::make_unique<WindowlessState>();
    ICalendarImport result;
    // Refusing an input is a valid result, so there is nothing further to check.
    if (!ImportICalendar(*form, input, result)) return;
    (void)DescribeImport(result, 20);
    // The form started empty, so its event count has to equal the number reported as added.
    if (result.added != form->eventCount) Fail("ics", input, "the count of added events is wrong");
    for (int i = 0; i < form->eventCount; ++i) {
        // Only the text is copied into a fresh entry. The parse below thus proves that the line
        // alone carries the event, without help from values the import left in the form.
        dat entry;
        entry.line = form->events[static_cast<std::size_t>(i)].line;
        AnsiString why;
        if (entry.line.Length() > kEntryLineMaxBytes) Fail("ics", input, "a line longer than a line holds");
        try {
            ParseEventLine(*form, entry, i);
        } catch (const EConvertError&) {
            Fail("ics", input, "an added line does not parse");
        }
        // Comes after ParseEventLine, which fills the entry this looks at.
        if (!EventStartIsValid(entry, why)) Fail("ics", input, "an added line has no real start");
    }
    std::vector<LeftOutEvent> leftOut;
    const std::string text = EventsToICalendar(*form, leftOut);
    auto back = std::make_unique<WindowlessState>();
    ICalendarImport again;
    if (!ImportICalendar(*back, text, again)) Fail("ics", input, "the export does not read back");
    // An imported start is a real calendar date, which every export can write.
    if (!leftOut.empty()) Fail("ics", input, "an imported event could not be exported");
    // The second form was empty as well, so both tables must agree line for line and in order.
    if (!(TableOf(*form) == TableOf(*back))) Fail("ics", input, "export then import changed the table");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s data|ini|ics <corpus folder> <seconds> [seed]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    std::vector<std::string> corpus;
    // Read before the change of directory below, because a relative corpus path would no longer
    // resolve afterwards.
    for (const auto& e : fs::directory_iterator(argv[2]))
        if (e.is_regular_file()) corpus.push_back(Slurp(e.path()));
    // An empty folder still gives one input, the empty string, which keeps the indexing into the
    // corpus valid.
    if (corpus.empty()) corpus.push_back(std::string());
    const double seconds = std::atof(argv[3]);
    const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 20240229;

    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vorn-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const fs::path old = fs::current_path();
    // The checks use bare names such as "Vorn.dat", so this has to come before the first of them.
    fs::current_path(tmpl);
    setenv("XDG_CONFIG_HOME", tmpl, 1);
    // With a fixed clock, occurrences computed from an input do not depend on the day of the run.
    SetFixedClock(EncodeDate(2024, 5, 10) + EncodeTime(9, 0, 0, 0));

    Mutator m(seed);
    // The steady clock is used because a change of the system time cannot shorten or extend the
    // run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    // Every corpus input as it is first, then mutations until the time is up.
    for (std::size_t i = 0;; ++i) {
        std::string input = i < corpus.size() ? corpus[i] : m.Mutate(corpus[m.Pick(corpus.size())], corpus);
        if (mode == "data") CheckData(input);
        else if (mode == "ics") CheckIcs(input);
        else CheckIni(input, m);
        ++runs;
        // Tested after the check has run and only past the corpus, so even 0 seconds covers every
        // entry and one mutation: three files give four inputs.
        if (i >= corpus.size() && std::chrono::steady_clock::now() >= end) break;
    }
    // Steps out of the temporary directory before deleting it, so the process is not left in a
    // folder that is gone.
    fs::current_path(old);
    fs::remove_all(tmpl);
    std::printf("round_trip_fuzz %s: %ld inputs, seed %llu, no failure\n", mode.c_str(), runs,
                static_cast<unsigned long long>(seed));
    return 0;
}
