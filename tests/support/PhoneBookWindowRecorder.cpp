/*
 * Keeps what the program writes to the current window in plain fields for a test to read: status
 * texts and button states pile up in order, while two of the flags stay set once raised.
 */
#include "support/PhoneBookWindowRecorder.h"

PhoneBookWindowRecorder::PhoneBookWindowRecorder() { SetCurrent(this); }

PhoneBookWindowRecorder::~PhoneBookWindowRecorder()
{
    // A recorder made later may have taken the place, and must keep it.
    if (Current() == this)
        SetCurrent(nullptr);
}

void PhoneBookWindowRecorder::SetStatusText(const QString& text) { statusTexts.append(text); }
void PhoneBookWindowRecorder::SetDialButtonEnabled(bool enabled) { dialButtonEnabled = enabled; }
void PhoneBookWindowRecorder::SetDialButtonState(qint32 state) { dialButtonStates.append(state); }
void PhoneBookWindowRecorder::ClearListSelection() { listSelectionCleared = true; }
void PhoneBookWindowRecorder::SetDialFieldText(const QString& text) { dialFieldText = text; }
void PhoneBookWindowRecorder::FocusDialField() { dialFieldFocused = true; }
bool PhoneBookWindowRecorder::RecentCallsViewShown() const { return showsRecentCalls; }
void PhoneBookWindowRecorder::UpdateRecentView() { ++recentViewUpdates; }
