#pragma once

#include "platform/tray/StatusItem.h"

#include <QMenu>
#include <QPointer>
#include <functional>

// A status item for tests: the offscreen platform has no system tray. It keeps what it is
// given and says it is available unless a test makes it not.
class FakeStatusItem : public StatusItem {
public:
    ~FakeStatusItem() override;

    bool available = true;
    int showCount = 0;
    int closeCount = 0;
    // Runs when the item is closed, before it leaves the menu bar.
    std::function<void()> onClose = [] {};

    bool Available() const override { return available; }
    void WhenAvailabilityChanges(std::function<void()> handler) override { availabilityChanged = std::move(handler); }
    // What the program runs when the desktop's tray comes or goes.
    std::function<void()> availabilityChanged;
    bool InMenuBar() const override { return m_inMenuBar; }
    void Show() override;
    void Close() override;

    QMenu* Menu() const override { return m_menu; }
    void SetMenu(QMenu* menu) override;

    QIcon Image() const override { return m_image; }
    void SetImage(const QIcon& image) override { m_image = image; }
    QIcon AlternateImage() const override { return m_alternateImage; }
    void SetAlternateImage(const QIcon& image) override { m_alternateImage = image; }
    bool HighlightMode() const override { return m_highlightMode; }
    void SetHighlightMode(bool on) override { m_highlightMode = on; }
    bool PanelShowsMenu() const override { return panelShowsMenu; }
    bool panelShowsMenu = false;
    bool PanelShowsNestedSubmenus() const override { return panelShowsNestedSubmenus; }
    bool panelShowsNestedSubmenus = true;

private:
    QPointer<QMenu> m_menu;
    QIcon m_image;
    QIcon m_alternateImage;
    bool m_highlightMode = false;
    bool m_inMenuBar = false;
};
