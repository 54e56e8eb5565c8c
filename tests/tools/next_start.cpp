// Prints the start the main window would show for each event of Vorn.dat in
// the current folder at a given moment, one "YYYY-MM-DDTHH:MM:SS" a line, in
// table order: the program's side of the comparison with an outside
// calendar reader.
//   next_start 2024-03-01T12:00:00
#include <cstdio>

#include "core/Events.h"
#include "core/Occurrence.h"
#include "platform/SysUtils.h"

int main(int argc, char** argv) {
    unsigned y, mo, d, h, mi, s;
    if (argc != 2 || std::sscanf(argv[1], "%u-%u-%uT%u:%u:%u", &y, &mo, &d, &h, &mi, &s) != 6) {
        std::fprintf(stderr, "usage: next_start YYYY-MM-DDTHH:MM:SS\n");
        return 2;
    }
    SetFixedClock(EncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d)) +
                  EncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s), 0));
    WindowlessState form;
    if (!LoadEvents(form)) {
        std::fprintf(stderr, "next_start: no readable Vorn.dat here\n");
        return 1;
    }
    for (int i = 0; i < form.eventCount; ++i) {
        MainWindowState::dat& entry = form.events[static_cast<std::size_t>(i)];
        DecodeEventStart(form, entry, form.startParts);
        ComputeOccurrence(form, entry);
        // The occurrence's start as it is counted (a 29 February of a common
        // year is held as 1 March).
        DateParts shown;
        DecodeParts(form.startTime, shown);
        std::printf("%04u-%02u-%02uT%02u:%02u:%02u\n", shown.year, shown.month, shown.day, shown.hour, shown.minute,
                    shown.second);
    }
    return 0;
}
