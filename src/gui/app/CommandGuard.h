#pragma once

#include <functional>

class QWidget;

namespace valto {

// Runs a command of any window (an image or histogram window, a dialog)
// through the guard of the main window it belongs to, found through its
// parents: a failure is caught, the frame restored and the error's text
// shown. A window outside a main window (a test's) still has its failure
// caught; with no one to show it to, it is logged.
void RunGuarded(QWidget& from, const std::function<void()>& command);

}  // namespace valto
