// SIGTERM and SIGHUP delivered as bytes on a pipe, so that the event loop
// can answer them with the program's own close. Window-free.
#pragma once

// Installs the handlers (once) and returns the pipe's read end, or -1 when
// the pipe cannot be made. The handlers do nothing but write() the signal's
// number as one byte; the read end is non-blocking.
int InstallExitSignalPipe();

// Reads the bytes waiting on the pipe; returns the last signal's number, or
// 0 when none was waiting.
int TakeExitSignal(int fd);
