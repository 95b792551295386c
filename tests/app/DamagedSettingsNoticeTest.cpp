#include "app/StartupFixture.h"

#include "support/QtPrinters.h"

namespace {

class DamagedSettingsNotice : public StartupTest {
protected:
    // The alerts shown so far, each as its message and explanation.
    QStringList ShownAlerts() const
    {
        QStringList shown;
        for (const Alerts::Request& request : alerts->requests)
            shown << request.error + " | " + request.explanation;
        return shown;
    }
};

} // namespace

TEST_F(DamagedSettingsNotice, ShownOnceBeforeTheAssistantOnlyWhenTheFileWasKeptAside)
{
    const QString settings = PreferencesDomain::FilePath();
    const QString keptAs = settings + ".bad";
    const QString notice = "Your settings could not be read. | The settings file was damaged. It has "
                           "been kept as\n" + keptAs + "\n\nTelvanta starts with new settings, as "
                           "at its first launch.";
    struct Case {
        const char* name;
        std::function<void()> store;
        QStringList alertsBeforeTheAssistant;
        bool assistant;
    };
    const Case cases[] = {
        {"damaged file",
         [&] {
             QDir().mkpath(QFileInfo(settings).absolutePath());
             QFile file(settings);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>");
         },
         {notice}, true},
        {"no file", [] {}, {}, true},
        {"stored settings", [] { StoreSettings({"Home"}, 0); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QFile::remove(settings);
        QFile::remove(keptAs);
        c.store();
        QStringList beforeTheAssistant;
        services.during["ShowSetupAssistantModal"] = [&] { beforeTheAssistant = ShownAlerts(); };
        MainApp& mainApp = MakeApp();

        mainApp.Open();

        EXPECT_EQ(services.calls.contains("ShowSetupAssistantModal"), c.assistant);
        EXPECT_EQ(beforeTheAssistant, c.alertsBeforeTheAssistant);
        EXPECT_EQ(ShownAlerts(), c.alertsBeforeTheAssistant) << "once, and nothing else";
        if (!c.alertsBeforeTheAssistant.isEmpty()) {
            EXPECT_TRUE(QFile::exists(keptAs));
            EXPECT_EQ(alerts->requests.first().alertType, 2);
        }
    }
}
