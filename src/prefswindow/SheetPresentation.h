#pragma once

#include <functional>

class QDialog;

// Shows a sheet over the window it is attached to (its parent): window-modal, so the
// parent takes no input while it shows. A sheet shown within returns at once; one shown
// modally within returns only when it has closed, serving its events in a nested loop.
class SheetPresentation {
public:
    // What waits for a sheet shown modally within; it returns once the sheet has closed.
    using ModalLoop = std::function<void(QDialog& sheet)>;

    static void ShowWithin(QDialog& sheet);
    static void ShowModalWithin(QDialog& sheet);

    // Tests script the sheet here instead of running a nested loop; an empty loop puts
    // the real one back.
    static void InstallModalLoop(ModalLoop loop);
};
