#pragma once

#include <QObject>
#include <QTimer>

struct xcb_connection_t;

// Whether an X11 system tray (an XEmbed tray such as trayer or stalonetray) runs on the
// display: the tray owns the selection _NET_SYSTEM_TRAY_S<screen>. After a first answer
// awaited at start, the owner is asked now and then and each answer is read when the X
// server has sent it, never waited for: Present() answers at once from the last answer.
// Without an X display there is no such tray.
class XEmbedTrayWatch : public QObject {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject* parent = nullptr);

    bool Present() const { return m_present; }

signals:
    void PresenceChanged();

private:
    void Look();

    xcb_connection_t* m_connection = nullptr;
    QTimer m_looks;
    quint32 m_atom = 0;
    // The sequence number of the question whose answer is awaited; 0 for none.
    unsigned int m_question = 0;
    bool m_present = false;
};
