// Message boxes: the library's MessageBox and ShowMessage, drawn by
// QMessageBox with the Japanese button texts. The application decides which
// form owns a box and takes the activation while it is open.
#include "platform/vcl/MessageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

namespace {

// The icon is one number in bits 4 to 7, not a set of flags, so the masked value is compared
// whole: MB_ICONWARNING (0x30) contains the bits of both MB_ICONERROR and MB_ICONQUESTION.
QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

namespace vcl_qt {

// Each button carries its own answer in the vclResult property, so the result depends neither on
// the order of the buttons nor on what exec() returns.
int RunMessageBox(QWidget* owner, const AnsiString& text, const AnsiString& caption, int flags) {
    QMessageBox box(owner);
    box.setWindowTitle(ToQt(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.setIcon(IconOf(flags));
    QList<QPushButton*> buttons;
    auto add = [&](const char* label, QMessageBox::ButtonRole role, int id) {
        QPushButton* b = box.addButton(QString::fromUtf8(label), role);
        b->setProperty("vclResult", id);
        buttons.append(b);
    };
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        add(u8"OK", QMessageBox::AcceptRole, IDOK);
        add(u8"キャンセル", QMessageBox::RejectRole, IDCANCEL);
        box.setEscapeButton(buttons[1]);
        break;
    case MB_YESNO:
        add(u8"はい", QMessageBox::YesRole, IDYES);
        add(u8"いいえ", QMessageBox::NoRole, IDNO);
        break;
    default:
        add(u8"OK", QMessageBox::AcceptRole, IDOK);
        box.setEscapeButton(buttons[0]);
        break;
    }
    // With OK alone, index 1 would run past the list, so MB_DEFBUTTON2 counts only when there is a
    // second button. MB_YESNO | MB_DEFBUTTON2 is 0x104: the switch sees 4, adds two buttons, and
    // the second becomes the default.
    const int defaultIndex = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex]);

    box.exec();

    int result = IDOK;
    // Without a clicked button there is no property to read: the answer is then the box's negative
    // one, or IDOK when OK is its only button.
    if (QAbstractButton* clicked = box.clickedButton()) result = clicked->property("vclResult").toInt();
    else result = (flags & 0x0F) == MB_YESNO ? IDNO : (flags & 0x0F) == MB_OKCANCEL ? IDCANCEL : IDOK;
    return result;
}

}  // namespace vcl_qt

void ShowMessage(const AnsiString& text) {
    if (Application) Application->MessageBox(text, Application->Title(), MB_OK);
}
