#pragma once

#include "platform/windows/PlainMessageBox.h"

#include <QStringList>

// Takes the place of the plain message box while it lives and keeps the texts that would
// have been shown.
class RecordingMessageBox : public PlainMessageBox {
public:
    // The presenter installed for the caller to read; it stays installed until Uninstall.
    static RecordingMessageBox& Install();
    static void Uninstall();

    void Show(const QString& text) override { shown.append(text); }

    QStringList shown;
};
