#include "update/CheckSocket.h"

#include "shell/ExceptionHandler.h"
#include "update/TimerOut.h"
#include "update/VersionCheckClass.h"
#include "update/VersionFile.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// The client's error codes that the preferences window names.
constexpr qint32 TransportError = 100;
constexpr qint32 HostNotFound = 103;

// The client's errors of the connection itself (as against its errors for an HTTP status):
// the transfer failed or broke off, so what arrived is no whole page, whatever its head said.
bool TransferFailed(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}
} // namespace

CheckSocket::CheckSocket(VersionCheckClass* check) : QObject(check), owner(check)
{
    lateAnswerLimit.setSingleShot(true);
    connect(&lateAnswerLimit, &QTimer::timeout, this, &CheckSocket::Release);
}

CheckSocket::~CheckSocket()
{
    if (reply)
        reply->disconnect(this);
}

void CheckSocket::DoConnect()
{
    ExceptionHandler::Guarded("CheckSocket.DoConnect", [this] {
        reply = network.get(QNetworkRequest(QUrl(owner->siteHostURL)));
        // The client's own buffer is held to the same bound; each arrival is taken out of it.
        reply->setReadBufferSize(MaxPageSize + 1);
        connect(reply, &QNetworkReply::readyRead, this, &CheckSocket::ReadArrived);
        connect(reply, &QNetworkReply::finished, this, &CheckSocket::ReplyFinished);
        tc = std::make_unique<TimerOut>(this);
        tc->SetMode(ModeTimer::Mode::Once);
    });
}

void CheckSocket::ReadArrived()
{
    if (!reply || released)
        return;
    received += reply->read(MaxPageSize + 1 - received.size());
    if (received.size() <= MaxPageSize)
        return;
    // A body without an HTTP status (another scheme than HTTP) counts as the file itself.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    Event_PageReceived(status.isValid() ? status.toInt() : 200, std::nullopt);
}

void CheckSocket::ReplyFinished()
{
    if (!reply || released)
        return;
    // A page that arrived whole is a page with any HTTP status, even where the client also
    // calls that status an error.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || TransferFailed(reply->error())) {
        Event_Error(reply->error() == QNetworkReply::HostNotFoundError ? HostNotFound
                                                                       : TransportError);
        return;
    }
    QPointer<CheckSocket> self(this);
    ReadArrived();
    if (self && !released)
        Event_PageReceived(status.toInt(), QString::fromUtf8(received));
}

void CheckSocket::Event_PageReceived(qint32 status, const std::optional<QString>& content)
{
    ExceptionHandler::Guarded("CheckSocket.PageReceived", [this, status, &content] {
        StopTimeOut();
        pageSource = content.value_or(QString());
        QPointer<CheckSocket> self(this);
        VersionCheckClass& check = *owner;
        if (status != 200)
            check.ErrorFound(status);
        else if (!content || !ParseResult(*content))
            check.ErrorFound(1);
        else if (VersionFile::IsNewer(check.productVersion, check.productStage,
                                      check.productNonRelease,
                                      {check.updateVersion, check.updateStage,
                                       check.updateNonRelease, {}, {}, {}}))
            check.UpdateFound();
        else
            check.ErrorFound(0);
        if (self)
            Release();
    });
}

void CheckSocket::Event_Error(qint32 code)
{
    ExceptionHandler::Guarded("CheckSocket.Error", [this, code] {
        StopTimeOut();
        QPointer<CheckSocket> self(this);
        owner->ErrorFound(code);
        if (self)
            Release();
    });
}

bool CheckSocket::ParseResult(const QString& content)
{
    return ExceptionHandler::Guarded("CheckSocket.ParseResult", [this, &content] {
        const auto entry = VersionFile::Parse(content, owner->productTag, owner->productLocalization);
        if (!entry)
            return false;
        owner->updateVersion = entry->version;
        owner->updateStage = entry->stage;
        owner->updateNonRelease = entry->nonRelease;
        owner->updateURL = entry->downloadURL;
        owner->updateTitle = entry->title;
        owner->updateText = entry->info;
        return true;
    });
}

void CheckSocket::AwaitLateAnswer()
{
    if (!released)
        lateAnswerLimit.start(owner->siteTimeout);
}

void CheckSocket::StopTimeOut()
{
    lateAnswerLimit.stop();
    // Released later: its own report may still be on the stack, showing a window.
    if (tc) {
        tc->stop();
        tc.release()->deleteLater();
    }
}

void CheckSocket::Release()
{
    if (released)
        return;
    released = true;
    StopTimeOut();
    if (reply) {
        reply->disconnect(this);
        reply->abort();
    }
    deleteLater();
    owner->RequestEnded();
}
