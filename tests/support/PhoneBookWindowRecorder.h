#pragma once

#include "dialing/PhoneBookWindowView.h"

#include <QStringList>

// Stands in for the open Phone Book window while it lives: registers itself as the
// current window and records what the program writes into it.
class PhoneBookWindowRecorder : public PhoneBookWindowView {
public:
    PhoneBookWindowRecorder();
    ~PhoneBookWindowRecorder() override;

    void SetStatusText(const QString& text) override;
    void SetDialButtonEnabled(bool enabled) override;
    void SetDialButtonState(qint32 state) override;
    void ClearListSelection() override;
    void SetDialFieldText(const QString& text) override;
    void FocusDialField() override;
    bool RecentCallsViewShown() const override;
    void UpdateRecentView() override;

    QStringList statusTexts;        // every text put into the status line, in order
    QList<qint32> dialButtonStates; // every state set, in order
    bool dialButtonEnabled = true;
    bool listSelectionCleared = false;
    QString dialFieldText;
    bool dialFieldFocused = false;
    bool showsRecentCalls = false;  // what RecentCallsViewShown answers
    int recentViewUpdates = 0;

    QString StatusText() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }
};
