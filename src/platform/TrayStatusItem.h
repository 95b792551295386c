#pragma once

#include "platform/StatusItem.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

class QSystemTrayIcon;

// The status item as a system-tray icon. A click on the icon opens its menu, as a click
// on a menu-bar item would.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT
public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    bool Available() const override;
    bool InMenuBar() const override { return m_inMenuBar; }
    void Show() override;
    void Close() override;

    QMenu* Menu() const override { return m_menu; }
    void SetMenu(QMenu* menu) override;

    QIcon Image() const override { return m_image; }
    void SetImage(const QIcon& image) override;
    QIcon AlternateImage() const override { return m_alternateImage; }
    void SetAlternateImage(const QIcon& image) override;
    bool HighlightMode() const override { return m_highlightMode; }
    void SetHighlightMode(bool on) override;

private:
    void ShowImage();
    void ReleaseMenu();

    QSystemTrayIcon* m_tray;
    QPointer<QMenu> m_menu;
    QIcon m_image;
    QIcon m_alternateImage;
    bool m_highlightMode = false;
    bool m_highlighted = false;
    bool m_inMenuBar = false;
};
