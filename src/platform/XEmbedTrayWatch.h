#pragma once

#include <QObject>
#include <QTimer>

struct xcb_connection_t;

// Whether an X11 system tray (an XEmbed tray such as trayer or stalonetray) runs on the
// display: the tray owns the selection _NET_SYSTEM_TRAY_S<screen>. The owner is asked
// now and then, and each answer is read when the X server has sent it, never waited for:
// Present() answers at once from the last answer. Without an X display there is no tray.
class XEmbedTrayWatch : public QObject {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject* parent = nullptr);

    bool Present() const { return m_present; }

signals:
    void PresenceChanged();

private:
    void Look();
    bool Collect();
    void AskOwner();

    xcb_connection_t* m_connection = nullptr;
    QTimer m_looks;
    quint32 m_atom = 0;
    // The request whose answer is awaited: 0 none, else its sequence number.
    unsigned int m_atomRequest = 0;
    unsigned int m_ownerRequest = 0;
    bool m_present = false;
};
