// The list window's two iCalendar commands: the table out to a file, and a
// file's events into the table, each through the desktop's file dialog.
#pragma once

class TOpenDialog;
class TSaveDialog;

// Writes the main window's table, as it stands, to the file the dialog
// names. Says so in a message box when it fails or leaves an event out.
void ExportEventsThrough(TSaveDialog& dialog);
// Adds the events of the file the dialog names to the end of the table and
// the list's grid; the report in a message box.
void ImportEventsThrough(TOpenDialog& dialog);
