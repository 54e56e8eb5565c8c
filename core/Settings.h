// The settings file "!Tessal.ini", section "Vorn", and the removal of the
// older versions' "Vorn.ini".
#pragma once

#include "core/State.h"

extern const char* const kSettingsFileName;  // "!Tessal.ini"
extern const char* const kSettingsSection;   // "Vorn"

// The path of the legacy file derived from a Desktop folder path, or empty
// when the path is under 3 or over 255 bytes (the removal is skipped).
AnsiString LegacySettingsPath(const AnsiString& desktopPath);
void RemoveLegacySettings();
void ReadSettings(MainWindowState& form);
// Raises EIniFileException when a key cannot be written.
void WriteSettings(MainWindowState& form);
