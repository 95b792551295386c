#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CheckSocket;

// An update check for one product: fetches the version file, reads this product's
// language section and reports exactly one outcome as UpdateAvailable or Error(code).
// Error codes: -2 no network (raised inside CheckForUpdate), -1 no answer within
// siteTimeout ms, 0 up to date, 1 not a valid version file, 100 a transport failure,
// 103 an unknown host, any other an HTTP status. A request that timed out can still
// report its late answer a second time.
class VersionCheckClass : public QObject {
    Q_OBJECT

public:
    explicit VersionCheckClass(QObject* parent = nullptr);
    ~VersionCheckClass() override;

    // The request of the latest check; null once it has been released.
    QPointer<CheckSocket> s;
    QString siteHostURL;
    QString productName;
    qint32 productVersion = 0;
    QString productLocalization;
    QString productTag;
    qint32 updateVersion = 0;
    QString updateURL;
    QString updateText;
    qint32 siteTimeout = 0;
    QString updateTitle;
    qint32 productStage = 0;
    qint32 productNonRelease = 0;
    qint32 updateStage = 0;
    qint32 updateNonRelease = 0;

    // Fills the product fields with the running program's name, version and stage; the two
    // roads to a check name the product differently (tag).
    void DescribeRunningProgram(const QString& tag);
    // Starts one check and returns at once; Error(-2) before returning when there is no
    // network.
    void CheckForUpdate();
    void UpdateFound();
    void ErrorFound(qint32 code);

    // True while a request of this check can still report.
    bool HasOpenRequest() const;

    // The version file's address when siteHostURL is left empty: $TELVANTA_VERSION_URL
    // when set, else the maker's server.
    static QString DefaultURL();
    static constexpr qint32 DefaultTimeout = 45000;

signals:
    void Error(qint32 code);
    void UpdateAvailable();
    // The last open request has been released: no further report can come.
    void RequestsDone();

private:
    friend class CheckSocket;
    // Called by a request when it is released.
    void RequestEnded();

    int openRequests = 0;
};
