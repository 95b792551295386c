#pragma once

#include <QString>
#include <memory>

// A plain message box with one text and an OK button that does not block the caller:
// the event loop, and with it a running call, goes on while it stands.
class PlainMessageBox {
public:
    virtual ~PlainMessageBox() = default;
    virtual void Show(const QString& text);

    static PlainMessageBox& Current();
    // Tests put a presenter of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<PlainMessageBox> presenter);
};
