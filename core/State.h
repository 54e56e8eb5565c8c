// The window-free state of the main window: the event table, the current
// event and occurrence, the display mask and the flags the dialogs share.
// TForm1 derives from it; the core operations take it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/System.h"
#include "platform/WinApi.h"

class TTimer;

struct DateParts {
    Word year = 0;
    Word month = 0;
    Word day = 0;
    std::int32_t dayOfWeek = 0;  // 1 = Sunday ... 7 = Saturday
    Word hour = 0;
    Word minute = 0;
    Word second = 0;
    Word millisecond = 0;
};

// A data-file line that is not in the table: it could not be read as an
// event, or the table was full. It goes back to the file byte for byte.
struct KeptLine {
    std::string bytes;   // the line without its line break
    int lineNumber = 0;  // 1-based, in the file as read
    AnsiString reason;   // why it is not in the table (empty: table full)
};

class MainWindowState {
public:
    static constexpr int kCapacity = 512;

    struct dat {
        AnsiString line;
        AnsiString dateText;
        AnsiString timeText;
        AnsiString name;
        char option = 0;
        std::int32_t duration = 0;
        double daysLeft = 0.0;
    };

    std::int32_t lastSortKey = 0;
    TDateTime startTime = 0;
    TDateTime nowTime = 0;
    TDateTime endTime = 0;
    AnsiString workText;
    AnsiString currentName;
    AnsiString savedName;
    DateParts startParts;
    DateParts nowParts;
    DateParts endParts;
    DateParts editParts;
    std::array<dat, kCapacity> events{};
    std::int32_t eventCount = 0;
    std::int32_t dataChanged = 0;
    std::int32_t editingNew = 0;
    std::int32_t dispMode = 0;
    std::int32_t dispModeBackup = 0;
    std::int32_t saveSettings = 0;
    std::int32_t newFirst = 0;
    std::int32_t passCount = 0;
    std::int32_t leapDayMoved = 0;
    std::int32_t monthDayOverflow = 0;
    char currentOption = 0;
    std::int32_t currentDuration = 0;
    std::int32_t sortNeeded = 0;
    // Key Notify: desktop notifications at the starts and ends of events.
    std::int32_t notifyMoments = 0;

    // Lines of the data file that are not in the table, in file order; they
    // are written back after the table.
    std::vector<KeptLine> keptLines;

    // Why an existing data file could not be read at start-up (empty when it
    // was read or does not exist). Such a file is never replaced or deleted.
    AnsiString dataFileError;

    // What the data and settings files' paths were when they were read: a
    // save refuses a path that has since become a link elsewhere.
    FileOrigin dataFileOrigin;
    FileOrigin settingsFileOrigin;

    // The display timer, switched off while an occurrence is computed; may be
    // null in window-free use.
    TTimer* occurrenceTimer = nullptr;

    // The window's outer left and top edges as the settings see them.
    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;
    virtual void SetWindowLeft(int left) = 0;
    virtual void SetWindowTop(int top) = 0;

    virtual ~MainWindowState() = default;
};

// The state with no window behind it (tests, benchmarks): the window's edges
// are two plain fields.
class WindowlessState : public MainWindowState {
public:
    int left = 0;
    int top = 0;
    int WindowLeft() const override { return left; }
    int WindowTop() const override { return top; }
    void SetWindowLeft(int v) override { left = v; }
    void SetWindowTop(int v) override { top = v; }
};
