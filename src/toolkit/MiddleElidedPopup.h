#pragma once

#include "toolkit/ChoicePopup.h"

// A choice pop-up for long names (a port's /dev/serial/by-id/ name) in a narrow place:
// a chosen name that does not fit shows its start and its end with "…" between them, and
// the whole name goes into the tool tip, before the pop-up's help, and into the accessible
// description. The open list shows every name whole.
class MiddleElidedPopup : public ChoicePopup {
    Q_OBJECT
public:
    explicit MiddleElidedPopup(QWidget* parent = nullptr);

    // The pop-up's own help, shown in the tool tip after a name that does not fit.
    void SetHelp(const QString& help);
    // The text the closed pop-up shows.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The room the closed pop-up has for its text.
    int TextWidth() const;
    void ShowWholeNameWhereCut();

    QString help;
};
