// Key routing, private to platform/vcl/*.cpp: how keys and mouse presses on
// the forms' widgets reach the program.
#pragma once

#include <memory>

class QKeyEvent;
class QObject;
class QWidget;
class TForm;

namespace vcl_qt {

// An application-wide event filter that hands keys and mouse presses on the
// forms' widgets to the application (TApplication::FormKey, FormPressed).
std::unique_ptr<QObject> MakeInputFilter();

// A key reached `receiver`, a widget of `f` (the application has checked
// that no modal box is open and the program is not ending): the form's key
// preview, then Enter and Escape for its Default and Cancel buttons. True
// when the key is used up.
bool RouteKey(TForm* f, QWidget* receiver, QKeyEvent* event);

}  // namespace vcl_qt
