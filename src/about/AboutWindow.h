#pragma once

#include "shell/MenuCommandTarget.h"
#include "shell/MenuHandlers.h"

#include <QWidget>

class QLabel;
class SATextArea;

// The About window: the application's icon, name and version, the credits, the maker's
// copyright notice and a line that opens the maker's home page. It shows either with the
// credits (346 pixels high) or without them (178). There is at most one; the About
// command finds the open one and lays it out anew.
class AboutWindow : public QWidget, public MenuCommandTarget {
    Q_OBJECT
public:
    ~AboutWindow() override;

    // The open window, or a new one when none is open.
    static AboutWindow& Instance();

    // Lays the window out with or without the credits and shows it in front.
    virtual void Show(bool useCredits);

    const MenuHandlers& MenuCommands() const override { return m_menuCommands; }

    // The credits as the window shows them: our own text in the credits mark-up.
    static const QString& Credits();

protected:
    AboutWindow();

    // The credits from the text file resourceName + ".txt" among the bundle's resources,
    // in the folder of the user's language first, read as UTF-8 and treated as
    // SetCreditsFieldTextFromString treats its text. Without such a file the field stays
    // as it is; a name that is not a plain file name finds no file.
    virtual void SetCreditsFieldText(const QString& resourceName, bool applyMarkup);
    virtual void SetupWindow();
    // Puts the text into the credits field, its tags turned into formats when applyMarkup
    // is true; then shows the field's start with nothing selected.
    virtual void SetCreditsFieldTextFromString(const QString& creditsText, bool applyMarkup);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The argument of the latest Show.
    bool UseCredits = false;

private:
    void CreateControls();
    void Event_Open();
    void StatAppVersion_Open();
    bool StaticText10_MouseDown();
    void StaticText10_MouseUp();

    QWidget* Content = nullptr;
    QLabel* AppIconCanvas = nullptr;
    QLabel* StatAppName = nullptr;
    QLabel* StatAppVersion = nullptr;
    SATextArea* EditAppCredits = nullptr;
    QLabel* StatAppCopyright = nullptr;
    QLabel* StaticText10 = nullptr;
    MenuHandlers m_menuCommands;
};
