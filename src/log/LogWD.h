#pragma once

#include "log/FilterTimer.h"
#include "log/LogTextArea.h"
#include "shell/MenuCommandTarget.h"
#include "shell/MenuHandlers.h"
#include "toolkit/WindowDelegate.h"

#include <QRegularExpression>
#include <memory>
#include <optional>

class LogToolbar;
class Menu;
class QAction;
class QLineEdit;
class QMenuBar;

// "Telvanta Log": the call log read-only under a toolbar (Clear, Reload, Mark) with a
// search field. While the field holds text only the lines that contain it, letter case
// ignored, are shown. The window reads the log when it opens, on Reload, Mark and a
// confirmed Clear, and 250 ms after the search text stopped changing; it does not follow
// the file in between. There is at most one; it deletes itself when closed.
class LogWD : public ActivateDelegation::WindowDelegate, public MenuCommandTarget {
    Q_OBJECT
public:
    // The open window, or null.
    static LogWD* Instance();
    // The open window; made and opened (not yet shown) when none is open.
    static LogWD* Get();
    // Shows the one window, making it when none is open, and brings it to the front.
    static LogWD* Show();
    // Fills the program's hook for the log window.
    static void InstallServices();

    ~LogWD() override;

    // The search filter; empty while the search field is.
    std::optional<QRegularExpression> RegExFilter;
    // The pending refresh after the latest change of the search text.
    std::unique_ptr<FilterTimer> FilterPause;

    // Controls.
    LogTextArea* LogFieldEDT = nullptr;
    LogToolbar* LogToolbar1 = nullptr;
    QLineEdit* SearchField = nullptr;
    // The search field's cancel button, shown while the field holds text.
    QAction* SearchCancel = nullptr;
    QMenuBar* MenuBar = nullptr;

    // Reads the log again through the current filter and scrolls to its end. A large log
    // reaches the text area in steps from the event loop (LogTextArea::Fill).
    void RefreshView();
    // The search text as a pattern that matches it literally.
    static QString CleanQuery(const QString& text);

    // Handlers.
    void SearchField_TextChanged();
    void SearchField_Cancel();
    void LogToolbar1_Action(QAction* item);

    const MenuHandlers& MenuCommands() const override { return m_menuCommands; }

private:
    LogWD();

    void CreateControls();
    void AddMenuHandlers();
    void EnableMenuItems(Menu& bar);
    void Open();

    MenuHandlers m_menuCommands;
};
