#pragma once

#include <Qt>

class QWidget;

// The window edges a control keeps its distance to when the window is resized. Qt widgets
// carry no such setting of their own, so it is kept on the widget as a dynamic property that
// the window's layout code sets and the toolkit reads.
class ControlLocks {
public:
    static Qt::Edges Of(const QWidget* control);
    static void Set(QWidget* control, Qt::Edges edges);
};
