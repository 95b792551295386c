#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QNetworkReply;
class TimerOut;
class VersionCheckClass;

// One HTTP GET of a check's version file. Its page or its error is reported to the check
// that made it, and then the request is released. A page longer than MaxPageSize is not
// read further: no version file is that long, so it counts as an invalid one. A page whose
// transfer broke off before its end is a failed request, not a page. When its time-out has reported first,
// the request waits one more time-out for a late answer, which reports a second outcome;
// after that it is abandoned without a report.
class CheckSocket : public QObject {
    Q_OBJECT
public:
    // The most of a page that is read. A version file holds a few hundred bytes.
    static constexpr qint64 MaxPageSize = 1024 * 1024;

    // A child of the check, so the check's end aborts the request.
    explicit CheckSocket(VersionCheckClass* check);
    ~CheckSocket() override;

    // The check that made the request.
    VersionCheckClass* owner = nullptr;
    // The running time-out; null once a page or an error has arrived.
    std::unique_ptr<TimerOut> tc;
    // The content of the last page received; empty for one that outgrew MaxPageSize.
    QString pageSource;

    // Sends the GET of owner->siteHostURL and starts the time-out.
    void DoConnect();
    // Reads a version file into the check's update properties; false, leaving them as
    // they were, when it is not valid.
    bool ParseResult(const QString& content);

    // After the time-out has reported: waits one more time-out for the answer.
    void AwaitLateAnswer();

private:
    // Takes what has arrived of the page, up to one byte past MaxPageSize.
    void ReadArrived();
    void ReplyFinished();
    // No content stands for a page that outgrew MaxPageSize.
    void Event_PageReceived(qint32 status, const std::optional<QString>& content);
    void Event_Error(qint32 code);
    // Stops the time-out and the wait for a late answer.
    void StopTimeOut();
    // Closes the connection and releases the request once the current event is done.
    void Release();

    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
    QByteArray received;
    QTimer lateAnswerLimit;
    bool released = false;
};
