#pragma once

#include <QObject>
#include <QString>

// An update check for one product: fetches the version file, reads this product's
// language section and reports exactly one outcome as UpdateAvailable or Error(code).
class VersionCheckClass : public QObject {
    Q_OBJECT

public:
    explicit VersionCheckClass(QObject* parent = nullptr);
    ~VersionCheckClass() override;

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

    // Starts one check and returns at once; Error(-2) before returning when there is no
    // network.
    void CheckForUpdate();
    void UpdateFound();
    void ErrorFound(qint32 code);

signals:
    void Error(qint32 code);
    void UpdateAvailable();
};
