#include "platform/DesktopServices.h"
#include "platform/SchemeHandlers.h"
#include "support/RecordingAlerts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A desktop entry in the private home that registers a program for "aim:" links, removed
// again at the end.
class AIMHandlerEntry {
public:
    AIMHandlerEntry()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/applications");
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/telvanta-test-aim.desktop");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Chat\nExec=/bin/true %u\n"
                   "MimeType=x-scheme-handler/aim;\nNoDisplay=true\n");
    }
    ~AIMHandlerEntry() { QFile::remove(path); }

private:
    QString path;
};

} // namespace

TEST(AIMLinkHandler, FoundOnlyWhileADesktopEntryRegistersTheScheme)
{
    ScopedRecordingAlerts alerts;
    EXPECT_EQ(SchemeHandlers::DefaultHandler("aim"), "");
    EXPECT_FALSE(DesktopServices::Current().OpenURL("aim:goim?screenname=5&message=Hi",
                                                    "the SMS message in a chat program"))
        << "a link nobody opens is not reported as opened";
    ASSERT_EQ(alerts->requests.size(), 1) << "and the user is told";
    EXPECT_EQ(alerts->requests[0].error, "Could not open the SMS message in a chat program.");
    EXPECT_EQ(alerts->requests[0].explanation,
              "No program on this computer opened the link \"aim:goim?screenname=5&message=Hi\".");
    {
        AIMHandlerEntry entry;
        EXPECT_EQ(SchemeHandlers::DefaultHandler("aim"), "telvanta-test-aim.desktop");
        EXPECT_EQ(SchemeHandlers::DefaultHandler("AIM"), "telvanta-test-aim.desktop");
    }
    EXPECT_EQ(SchemeHandlers::DefaultHandler("aim"), "");
}

TEST(AIMLinkHandler, SchemeThatIsNoSchemeNamesNoHandler)
{
    AIMHandlerEntry entry;
    for (const char* scheme : {"", "aim;x", "aim x", "../aim", "-aim", "aim/../aim"})
        EXPECT_EQ(SchemeHandlers::DefaultHandler(scheme), "") << scheme;
}
