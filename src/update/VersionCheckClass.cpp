/*
 * Starts requests for a version file and passes their outcomes on as signals. CheckForUpdate fills
 * in missing settings, then hands the work to a CheckSocket, which calls back through UpdateFound
 * or ErrorFound and finally RequestEnded. The count of open requests, not the pointer s, decides
 * when reporting is over.
 */
#include "update/VersionCheckClass.h"

#include "platform/system/NetworkStatus.h"
#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "update/CheckSocket.h"

VersionCheckClass::VersionCheckClass(QObject* parent) : QObject(parent) {}

// The open requests are children and go with the check, without reporting.
VersionCheckClass::~VersionCheckClass() = default;

QString VersionCheckClass::DefaultURL()
{
    const QString local = qEnvironmentVariable("TELVANTA_VERSION_URL");
    if (!local.isEmpty())
        return local;
    return QStringLiteral("https://www.velnorware.com/versioncheck/versioncheck.txt");
}

void VersionCheckClass::DescribeRunningProgram(const QString& tag)
{
    productLocalization = QStringLiteral("english");
    productName = QStringLiteral("Telvanta");
    productTag = tag;
    productVersion = AppGlobals::kAppVersion();
    productStage = AppGlobals::kAppStageVersion();
    productNonRelease = AppGlobals::kAppNonReleaseVersion();
}

void VersionCheckClass::CheckForUpdate()
{
    ExceptionHandler::Guarded("VersionCheckClass.CheckForUpdate", [this] {
        // Defaults are stored in the fields themselves, since CheckSocket and TimerOut read them
        // from there.
        if (siteHostURL.isEmpty())
            siteHostURL = DefaultURL();
        if (siteTimeout == 0)
            siteTimeout = DefaultTimeout;
        if (!NetworkStatus::Current().IsConnected()) {
            // Nothing has been counted for this attempt, so no RequestsDone follows from it.
            ErrorFound(-2);
            return;
        }
        ++openRequests;
        s = new CheckSocket(this);
        s->DoConnect();
    });
}

void VersionCheckClass::UpdateFound()
{
    ExceptionHandler::Guarded("VersionCheckClass.UpdateFound", [this] { emit UpdateAvailable(); });
}

void VersionCheckClass::ErrorFound(qint32 code)
{
    ExceptionHandler::Guarded("VersionCheckClass.ErrorFound", [this, code] { emit Error(code); });
}

bool VersionCheckClass::HasOpenRequest() const { return openRequests > 0; }

void VersionCheckClass::RequestEnded()
{
    // With two requests open, the first release (2 to 1) stays silent and the second emits.
    if (--openRequests == 0)
        emit RequestsDone();
}
