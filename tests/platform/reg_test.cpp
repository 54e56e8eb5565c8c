// The registry stand-in: lookups of the Desktop folder as start-up makes them.
#include <gtest/gtest.h>

#include "platform/Registry.h"

namespace {

// Checks how TRegIniFile finds values that tests place in RegistryStore. The reader is opened on
// the Explorer path without a root and is given a section and a value name, while the store is
// filled under the full path starting with HKCU. The store is reached through static calls and
// outlives a test, so TearDown empties it.
class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override { RegistryStore::Clear(); }
    const AnsiString explorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
};

TEST_F(RegistryTest, StringValueIsFoundWithoutRegardToCase) {
    TRegIniFile reg(explorer);
    EXPECT_EQ(reg.ReadString("Shell Folders", "Desktop", "C:\\windows\\test"), AnsiString("C:\\windows\\test"));

    // Set after reg was built, so the lookup must consult the store at each call.
    RegistryStore::Set("HKCU\\software\\microsoft\\windows\\currentversion\\explorer\\shell folders", "DESKTOP",
                       AnsiString("C:\\WINDOWS\\デスクトップ"));
    EXPECT_EQ(reg.ReadString("Shell Folders", "Desktop", "def"), AnsiString("C:\\WINDOWS\\デスクトップ"));
    EXPECT_EQ(reg.ReadString("Shell Folders", "Personal", "def"), AnsiString("def"));
    EXPECT_EQ(reg.ReadString("User Shell Folders", "Desktop", "def"), AnsiString("def"));

    RegistryStore::Clear();
    EXPECT_EQ(reg.ReadString("Shell Folders", "Desktop", "def"), AnsiString("def"));
}

TEST_F(RegistryTest, NonStringValueRaises) {
    // The braces make this a 32-bit number; reading it as a string must raise, not return "def".
    RegistryStore::Set(AnsiString("HKCU\\") + explorer + "\\Shell Folders", "Desktop", std::uint32_t{4});
    TRegIniFile reg(explorer);
    EXPECT_THROW(reg.ReadString("Shell Folders", "Desktop", "def"), ERegistryException);
}

}  // namespace
