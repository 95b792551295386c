/*
 * Installs a recording presenter and hands back a reference to it.
 */
#include "support/RecordingMessageBox.h"

RecordingMessageBox& RecordingMessageBox::Install()
{
    auto presenter = std::make_unique<RecordingMessageBox>();
    // Taken before the move, which leaves presenter null.
    RecordingMessageBox& installed = *presenter;
    PlainMessageBox::Install(std::move(presenter));
    return installed;
}

void RecordingMessageBox::Uninstall()
{
    PlainMessageBox::Install(nullptr);
}
