#pragma once

#include <functional>

class QWidget;

// Escape in a window that has a Cancel button, a Close button or a close box does what that
// button or box does. The key reaches the window only when the control with the focus
// leaves it alone, so a control that uses Escape itself keeps it.
namespace EscapeKey {

void Runs(QWidget& window, std::function<void()> action);

} // namespace EscapeKey
