/*
 * Checks the arguments for one of the two commands, lets the matching calendar function work on
 * the named file and fill a report text, and turns its Result or an exception into an exit status.
 * Texts pass from CP932 to UTF-8 on output.
 */
#include "app/CalendarCommand.h"

#include <cstdio>
#include <string>

#include "core/ICalendar.h"
#include "platform/Encoding.h"
#include "platform/Result.h"

namespace {

constexpr const char* kExport = "--export-ics";
constexpr const char* kImport = "--import-ics";

void Say(std::FILE* stream, const AnsiString& text) {
    std::fputs(Cp932ToUtf8(text.str()).c_str(), stream);
    std::fputc('\n', stream);
}

}  // namespace

int RunCalendarCommand(int argc, char** argv) {
    if (argc < 2) return -1;
    const std::string command = argv[1];
    if (command != kExport && command != kImport) return -1;
    if (argc != 3 || argv[2][0] == '\0') {
        std::fprintf(stderr, "vorn: usage: vorn %s FILE\n", command.c_str());
        return 1;
    }
    AnsiString report;
    Result done = Result::Success();
    try {
        done = command == kExport ? ExportCalendarFile(argv[2], report) : ImportCalendarFile(argv[2], report);
    } catch (const Exception& e) {
        done = Result::Failure(e.Message);
    } catch (const std::exception& e) {
        done = Result::Failure(e.what());
    }
    if (!done) {
        Say(stderr, "vorn: " + done.Error());
        return 1;
    }
    Say(stdout, report);
    // Buffered output can fail as late as the flush, for instance on a full disk, so the flush
    // decides the status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
