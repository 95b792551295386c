#pragma once

#include <QString>
#include <QVariantHash>

// A request from another program in the form the application object answers: an event
// class and ID (four-character codes) and parameters by four-character keyword. On Linux
// the requests arrive over D-Bus (DBusService), which builds these.
class AppleEvent {
public:
    static constexpr char ApplicationClass[] = "VTLN"; // the application's own events
    static constexpr char DialID[] = "DIAL";
    static constexpr char HangUpID[] = "HGUP";
    static constexpr char URLClass[] = "GURL"; // class and ID of a link to open
    static constexpr char DirectParameter[] = "----";

    AppleEvent(QString eventClass, QString eventID, QVariantHash parameters = {});

    const QString& EventClass() const { return eventClass; }
    const QString& EventID() const { return eventID; }

    // A parameter the event lacks, or one that does not convert, reads as "", 0 or false.
    QString StringParameter(const QString& keyword) const;
    qint32 Int32Parameter(const QString& keyword) const;
    bool BooleanParameter(const QString& keyword) const;

private:
    QString eventClass;
    QString eventID;
    QVariantHash parameters;
};
