#include "core/Settings.h"

#include <string>

#include "core/Events.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/WinApi.h"

const char* const kSettingsFileName = "!Tessal.ini";
const char* const kSettingsSection = "Vorn";

AnsiString LegacySettingsPath(const AnsiString& desktopPath) {
    const int length = desktopPath.Length();
    if (length < 3 || length > 255) return AnsiString();
    // Keep the drive prefix and the first folder with its backslash:
    // "C:\WINDOWS\Desktop" gives "C:\WINDOWS\".
    std::string work = desktopPath.str();
    KeepTail(work, length - 3);
    const int k = FindChar(work, '\\');
    work = desktopPath.str();
    CutAt(work, k + 3);
    work += "Vorn.ini";
    return AnsiString(std::move(work));
}

void RemoveLegacySettings() {
    const TRegIniFile registry("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer");
    const AnsiString desktop = registry.ReadString("Shell Folders", "Desktop", "C:\\windows\\test");
    const AnsiString legacy = LegacySettingsPath(desktop);
    if (legacy.IsEmpty()) return;
    // Only the settings folder ever held that file: a path that leads
    // anywhere else (a relative one reaches the current folder and beyond)
    // is left alone.
    if (!MapsIntoSettingsDirectory(legacy)) return;
    if (FileOpensForReading(legacy)) DeleteFileA(legacy);
}

void ReadSettings(MainWindowState& form) {
    const TIniFile ini(kSettingsFileName);
    form.settingsFileOrigin = ObserveFile(ini.Path());
    form.SetWindowLeft(ini.ReadInteger(kSettingsSection, "Left", kDefaultLeft));
    form.SetWindowTop(ini.ReadInteger(kSettingsSection, "Top", kDefaultTop));
    form.dispMode = ini.ReadInteger(kSettingsSection, "DispMode", kDefaultDispMode);
    form.saveSettings = ini.ReadBool(kSettingsSection, "SaveOption", kDefaultSaveSettings != 0) ? 1 : 0;
    form.newFirst = ini.ReadBool(kSettingsSection, "Position", kDefaultNewFirst != 0) ? 1 : 0;
    form.lastSortKey = ini.ReadInteger(kSettingsSection, "LSKey", kNoSortKey);
    form.notifyMoments = ini.ReadBool(kSettingsSection, "Notify", kDefaultNotifyMoments != 0) ? 1 : 0;
}

void WriteSettings(MainWindowState& form) {
    TIniFile ini(kSettingsFileName);
    ini.SetOrigin(form.settingsFileOrigin);
    if (form.saveSettings == 1) {
        ini.WriteInteger(kSettingsSection, "Left", form.WindowLeft());
        ini.WriteInteger(kSettingsSection, "Top", form.WindowTop());
        ini.WriteInteger(kSettingsSection, "DispMode", form.dispMode);
        ini.WriteBool(kSettingsSection, "Position", form.newFirst != 0);
        // Saved like the other options, so that a file without SaveOption
        // still holds only SaveOption and LSKey.
        ini.WriteBool(kSettingsSection, "Notify", form.notifyMoments != 0);
    }
    ini.WriteBool(kSettingsSection, "SaveOption", form.saveSettings != 0);
    // Entry 0's daysLeft as last computed, whether or not the table is empty.
    ini.WriteInteger(kSettingsSection, "LSKey", SortKey(form.events[0].daysLeft));
}
