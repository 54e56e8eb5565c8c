// A program started on a data file of given lines, with the helpers the
// list, editor and confirmation tests share.
#pragma once

#include <QtCore/Qt>

#include <string>
#include <vector>

#include "tests/ui/ProgramFixture.h"

class EventsTest : public ProgramTest {
protected:
    // Lines are CP932 bytes without their line break; an empty list leaves
    // no data file.
    void StartWith(const std::vector<std::string>& lines, const std::string& ini = "") {
        std::string file;
        for (const std::string& l : lines) file += l + "\r\n";
        if (!lines.empty()) WriteFile("Vorn.dat", file);
        if (!ini.empty()) WriteFile("config/!Tessal.ini", ini);
        StartProgram();
    }
    // Entries "e0".."e<n-1>", one-offs in the future, each a day apart.
    static std::vector<std::string> Entries(int n) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "2030/01/%02d,12:00:00,e%d, ,%d", i % 28 + 1, i, i);
            lines.push_back(line);
        }
        return lines;
    }
    void OpenList() {
        ui_test::Click(Form1->Button2);
        ASSERT_TRUE(Form3->Visible());
        ASSERT_TRUE(Form3->Active());
    }
    void SelectRow(int row) {
        ui_test::ClickGridRow(Form3->StringGrid1, row);
        ASSERT_EQ(Form3->StringGrid1->Row(), row);
    }
    // The names of the table in order (UTF-8), joined by spaces.
    static std::string Names() {
        std::string s;
        for (int i = 0; i < Form1->eventCount; ++i) s += (i ? " " : "") + ui_test::Utf8(Form1->events[i].name);
        return s;
    }
    // The grid's first column over the same rows, and whether the row after
    // the last entry is blank.
    static std::string GridNames() {
        std::string s;
        for (int i = 0; i < Form1->eventCount; ++i)
            s += (i ? " " : "") + ui_test::Utf8(Form3->StringGrid1->Cells(0, i));
        return s;
    }
    static std::string Row(int row) {
        std::string s;
        for (int c = 0; c < 4; ++c) s += (c ? "|" : "") + ui_test::Utf8(Form3->StringGrid1->Cells(c, row));
        return s;
    }
    // ↑ ↓ 決定 削除 ソート, "1" enabled, "0" disabled.
    static std::string ListButtons() {
        std::string s;
        for (TButton* b : {Form3->Button4, Form3->Button5, Form3->Button1, Form3->Button6, Form3->Button7})
            s += b->Enabled() ? "1" : "0";
        return s;
    }
    // Types at the end of a box, as a user who clicked after its text does.
    static void AppendTo(TControl* box, const std::string& utf8) {
        ui_test::PressKey(box, Qt::Key_End);
        ui_test::TypeText(box, utf8.c_str());
    }
    // Selects the whole text of a box and types over it.
    static void Retype(TControl* box, const std::string& utf8) {
        ui_test::PressKey(box, Qt::Key_A, Qt::ControlModifier);
        ui_test::TypeText(box, utf8.c_str());
    }
    void CloseProgram() {
        ui_test::CloseByWindowManager(Form1);
        EndProgram();
    }
    static std::string Crlf(const std::vector<std::string>& lines) {
        std::string file;
        for (const std::string& l : lines) file += l + "\r\n";
        return file;
    }
};
