// The settings file "!Tessal.ini", section "Vorn", and the removal of the
// older versions' "Vorn.ini".
#pragma once

#include <cstdint>

#include "core/State.h"

extern const char* const kSettingsFileName;  // "!Tessal.ini"
extern const char* const kSettingsSection;   // "Vorn"

// The display mask: one bit per unit line, seconds to years.
inline constexpr std::int32_t kSecondsLine = 0x01, kMinutesLine = 0x02, kHoursLine = 0x04, kDaysLine = 0x08,
                              kWeeksLine = 0x10, kMonthsLine = 0x20, kYearsLine = 0x40;
inline constexpr std::int32_t kAllUnitLines = 0x7F;
static_assert(kAllUnitLines ==
              (kSecondsLine | kMinutesLine | kHoursLine | kDaysLine | kWeeksLine | kMonthsLine | kYearsLine));

// What a first start, a missing or unreadable key and the settings dialog's
// reset give.
inline constexpr int kDefaultLeft = 336, kDefaultTop = 259;
inline constexpr std::int32_t kDefaultDispMode = kAllUnitLines;
inline constexpr std::int32_t kDefaultSaveSettings = 0, kDefaultNewFirst = 0;
inline constexpr std::int32_t kDefaultNotifyMoments = 1;
inline constexpr std::int32_t kNoSortKey = -1;  // LSKey before the first close

// The path of the legacy file derived from a Desktop folder path, or empty
// when the path is under 3 or over 255 bytes (the removal is skipped).
AnsiString LegacySettingsPath(const AnsiString& desktopPath);
void RemoveLegacySettings();
void ReadSettings(MainWindowState& form);
// Raises EIniFileException when a key cannot be written.
void WriteSettings(MainWindowState& form);

// The sort key of a days-left value: x 100, truncated toward zero, clamped
// to 32 bits. Written as LSKey at close and compared with it at start-up.
// (WriteSettings writes LSKey with it.)
inline std::int32_t SortKey(double daysLeft) {
    const double v = daysLeft * 100.0;
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);  // truncates toward zero
}
