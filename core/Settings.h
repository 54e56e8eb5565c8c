// The settings file "!Tessal.ini", section "Vorn", and the removal of the
// older versions' "Vorn.ini".
#pragma once

#include <cstdint>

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

// The sort key of a days-left value: x 100, truncated toward zero, clamped
// to 32 bits. Written as LSKey at close and compared with it at start-up.
std::int32_t SortKey(double daysLeft);
