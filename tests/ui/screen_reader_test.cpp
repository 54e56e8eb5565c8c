// What a screen reader is told of the five windows: what each window is, and
// the name of every box, which the label standing for it gives.
#include <QAccessible>
#include <QLabel>

#include "tests/ui/ProgramFixture.h"

namespace {

QAccessibleInterface* Accessible(TControl* c) { return QAccessible::queryAccessibleInterface(c->Widget()); }

QString Name(TControl* c) { return Accessible(c)->text(QAccessible::Name); }

// The labels a screen reader finds for the control (its labelled-by relation).
QStringList LabelsOf(TControl* c) {
    QStringList labels;
    for (const auto& [iface, relation] : Accessible(c)->relations(QAccessible::Label))
        labels << iface->text(QAccessible::Name);
    return labels;
}

class ScreenReaderTest : public ProgramTest {};

TEST_F(ScreenReaderTest, WindowsAreFramesAndDialogs) {
    StartProgram();
    struct Case {
        const char* name;
        TForm* form;
        QAccessible::Role role;
    };
    // clang-format off
    const Case cases[] = {
        {"main window",  Form1, QAccessible::Window},
        {"editor",       Form2, QAccessible::Dialog},
        {"list",         Form3, QAccessible::Window},
        {"settings",     Form4, QAccessible::Dialog},
        {"confirmation", Form5, QAccessible::Dialog},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* iface = Accessible(c.form);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), ui_test::Utf8(c.form->Caption()));
    }
}

TEST_F(ScreenReaderTest, EditorBoxesAreNamedByTheirLabels) {
    WriteFile("Vorn.dat", "2030/12/31,23:59:59,大晦日,Y,60\r\n");
    StartProgram();
    ui_test::Click(Form1->Button2);  // データ
    ui_test::Click(Form3->Button1);  // 決 定: the editor on the first entry
    ASSERT_TRUE(Form2->Active());
    // Qt names a combo box by its text on Linux, as GTK does; its label
    // reaches screen readers as the labelled-by relation alone.
    struct Case {
        const char* what;
        TControl* box;
        const char* name;   // null: Qt's own
        const char* label;  // the label a screen reader finds for it; null: none
    };
    const Case cases[] = {
        {"name", Form2->Edit1, u8"名称", u8"名称："},
        {"date", Form2->DateTimePicker1, u8"日時", u8"日時："},
        {"time", Form2->DateTimePicker2, u8"時刻", u8"時刻："},
        {"option", Form2->ComboBox1, nullptr, u8"定期オプション"},
        {"duration", Form2->Edit2, u8"連続指定/分", u8"連続指定/分："},
        {"up-down", Form2->UpDown1, u8"連続指定/分", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.name) {
            EXPECT_EQ(Name(c.box), QString::fromUtf8(c.name));
        }
        if (c.label) {
            EXPECT_EQ(LabelsOf(c.box), QStringList{QString::fromUtf8(c.label)});
        }
    }
    // The boxes keep what they show for screen readers besides their names.
    EXPECT_EQ(Accessible(Form2->Edit1)->text(QAccessible::Value), QString::fromUtf8(u8"大晦日"));
    EXPECT_EQ(Accessible(Form2->Edit2)->text(QAccessible::Value), QStringLiteral("60"));
}

TEST_F(ScreenReaderTest, MainWindowDateBoxesFollowTheLabelsAboveThem) {
    WriteFile("Vorn.dat",
              "2030/12/31,23:59:59,大晦日,Y,60\r\n"
              "2031/01/01,00:00:00,R&D 会議, ,30\r\n");
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Name(Form1->Edit1).toStdString(), ui_test::Utf8(Form1->Label1->Caption()));
    EXPECT_EQ(Name(Form1->Edit1), QString::fromUtf8(u8"大晦日"));
    EXPECT_EQ(LabelsOf(Form1->Edit1), QStringList{QString::fromUtf8(u8"大晦日")});
    EXPECT_EQ(Name(Form1->Edit2), QString::fromUtf8(u8"現在"));
    EXPECT_EQ(LabelsOf(Form1->Edit2), QStringList{QString::fromUtf8(u8"現在")});

    // Another event made current: the box's name follows the label, and an
    // '&' in the name is shown and read as it is.
    ui_test::Click(Form1->Button2);
    ui_test::ClickGridRow(Form3->StringGrid1, 1);
    ui_test::Click(Form3->Button1);
    ui_test::Click(Form2->Button1);
    ASSERT_TRUE(Form1->Active());
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(ui_test::Utf8(Form1->Label1->Caption()), u8"R&D 会議");
    EXPECT_EQ(static_cast<QLabel*>(Form1->Label1->Widget())->text(), QString::fromUtf8(u8"R&D 会議"));
    EXPECT_EQ(Name(Form1->Label1), QString::fromUtf8(u8"R&D 会議"));
    EXPECT_EQ(Name(Form1->Edit1), QString::fromUtf8(u8"R&D 会議"));
}

TEST_F(ScreenReaderTest, ListColumnsAreNamedAsTheHeaderShows) {
    StartProgram();
    ui_test::Click(Form1->Button2);
    QAccessibleTableInterface* table = Accessible(Form3->StringGrid1)->tableInterface();
    ASSERT_NE(table, nullptr);
    const char* const names[4] = {u8"名称", u8"日時", u8"時刻", "Option"};
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(table->columnDescription(col), QString::fromUtf8(names[col])) << col;
        const QList<QAccessibleInterface*> headers = table->cellAt(0, col)->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1) << col;
        EXPECT_EQ(headers[0]->text(QAccessible::Name), QString::fromUtf8(names[col])) << col;
        // Qt makes the header cells afresh for each caller and leaves them to
        // it: handed to its cache, they go with it.
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
    }
}

}  // namespace
