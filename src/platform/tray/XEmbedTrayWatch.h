#pragma once

#include <QObject>
#include <QTimer>

struct xcb_connection_t;

// Whether an X11 system tray (an XEmbed tray such as trayer or stalonetray) runs on the
// display: the tray owns the selection _NET_SYSTEM_TRAY_S<screen>. After a first answer
// awaited at start, the owner is asked now and then and each answer is read as soon as the X
// server has sent it, never waited for: Present() answers at once from the last answer.
// Without an X display there is no such tray.
class XEmbedTrayWatch : public QObject {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject* parent = nullptr);

    bool Present() const { return m_present; }
    // How many answers came since start: one asked after a moment came only once this has grown
    // by two since then.
    quint64 Answers() const { return m_answers; }
    // Asks whether window stands in the X11 tray, which takes an icon's window out of the root
    // window into its own; IconLooked tells the answer once the X server sent it.
    void LookAtIcon(quint32 window);

signals:
    void PresenceChanged();
    void IconLooked(bool embedded);

private:
    void Look();
    void ReadAnswer();
    void ReadIconAnswer();

    xcb_connection_t* m_connection = nullptr;
    QTimer m_looks;
    quint32 m_atom = 0;
    // The sequence number of the question whose answer is awaited; 0 for none.
    unsigned int m_question = 0;
    QTimer m_answer;
    quint64 m_answers = 0;
    // The same for the question about an icon's window.
    unsigned int m_iconQuestion = 0;
    QTimer m_iconAnswer;
    bool m_present = false;
};
