// The command-line half of iCalendar: `vorn --export-ics FILE` and
// `vorn --import-ics FILE` run without a display and end at once.
#pragma once

// When the arguments ask for one of the two commands, runs it and returns
// the exit status (0, or 1 with the reason on standard error); otherwise
// returns -1 and the program starts as usual.
int RunCalendarCommand(int argc, char** argv);
