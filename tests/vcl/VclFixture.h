// A small program of three forms, built afresh for each test: "A" (the main
// form), "B" and "C". Every activation change and handler writes a line to
// `events`, so the tests can assert the exact order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/UiDriver.h"

namespace vcl_test {

extern std::vector<std::string> events;

class TestForm : public TForm {
public:
    explicit TestForm(TComponent* owner);

    std::string tag;
    TEdit* Edit1;
    TButton* Button1;  // the Default button
    TButton* Button2;  // the Cancel button
    TButton* Button3;
    TGroupBox* GroupBox1;
    TCheckBox* CheckBox1;
    TRadioButton* RadioButton1;
    TRadioButton* RadioButton2;
    TLabel* Label1;

    // The tag the next form created gets, and whether its OnCreate raises.
    static std::string nextTag;
    static bool raiseInCreate;
};

class VclTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates A, B and C (A first: the main form); `start` shows A.
    void BuildProgram(bool start = true);
    TestForm* Create(const std::string& tag);
    // The events logged since the last call.
    std::vector<std::string> Take();

    std::unique_ptr<TApplication> app;
    TestForm* A = nullptr;
    TestForm* B = nullptr;
    TestForm* C = nullptr;
};

}  // namespace vcl_test
