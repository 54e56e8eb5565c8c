// File dialogs through QFileDialog's static functions, which use the
// desktop's own dialog where the desktop offers one.
#include "platform/vcl/Dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

namespace {

// "desc|*.a;*.b|desc2|*" as Qt writes it: "desc (*.a *.b);;desc2 (*)".
QString QtFilter(const AnsiString& filter) {
    const QStringList parts = vcl_qt::ToQt(filter).split(QLatin1Char('|'));
    QStringList out;
    // Stepping by pairs drops a description left without patterns: "a|*.x;*.y|b" gives "a (*.x
    // *.y)". An empty filter splits into one empty part, so the result is empty too.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute() { return Run(false); }

bool TSaveDialog::Execute() { return Run(true); }

bool TOpenDialog::Run(bool save) {
    TForm* form = Application ? Application->ActiveForm() : nullptr;
    // A hidden form cannot own the dialog; it then opens without a parent.
    QWidget* owner = form && form->Visible() ? form->Widget() : nullptr;
    const QString start = QFile::decodeName(QByteArray::fromStdString(fileName_));
    const QString title = vcl_qt::ToQt(title_);
    const QString filter = QtFilter(filter_);
    QString chosen;
    const auto ask = [&] {
        chosen = save ? QFileDialog::getSaveFileName(owner, title, start, filter)
                      : QFileDialog::getOpenFileName(owner, title, start, filter);
    };
    // RunModal calls ask before it returns, so the captured locals are still alive, and it ends
    // the modal state even if ask throws. Until then PressReaches and FormKey turn input away.
    if (Application) Application->RunModal(ask);
    else ask();
    // Cancelling leaves fileName_ as it was, so the next Execute starts from the same name.
    if (chosen.isEmpty()) return false;
    fileName_ = QFile::encodeName(chosen).toStdString();
    return true;
}
