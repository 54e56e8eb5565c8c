// The end of the session (the desktop's session manager) and SIGTERM/SIGHUP
// end the program the way the user's close does: settings, then the data
// file, each in one atomic step, with a question only when a save fails.
#pragma once

// Connects the session manager's request and the two signals to
// EndSessionAsClose(). Call once, after Application->Initialize().
void InstallSessionEndHandlers();

// The main window's close, exactly as the window manager's close button asks
// for it. Returns false when the program stays (a failed save, and the user
// chose to keep the window open); true when it is ending.
bool EndSessionAsClose();
