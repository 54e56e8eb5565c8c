// A fresh program of five windows per test, in a folder of its own, with
// the clock set and Japanese regional settings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tests/common/Sandbox.h"
#include "tests/support/UiDriver.h"
#include "ui/Program.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the five windows as the program entry does and shows the main
    // window.
    void StartProgram();
    // Destroys the program (as after the message loop ended).
    void EndProgram();

    // The clock the program reads.
    static void SetNow(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
    static TDateTime clockNow;

    sandbox::TempDir temp_{"vorn-ui"};
    const std::string dir = temp_.Path();           // the program's current folder
    const std::string configDir = dir + "/config";  // stands in for the Windows folder

    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    bool FileExists(const std::string& name) const;
    std::string SettingsPath() const { return configDir + "/!Tessal.ini"; }

private:
    sandbox::ScopedEnv xdg_{"XDG_CONFIG_HOME", configDir};
    sandbox::ScopedCwd cwd_{dir};
    std::unique_ptr<TApplication> app_;
};
