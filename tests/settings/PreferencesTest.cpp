#include "settings/DialRules.h"
#include "settings/DockIconSwitch.h"
#include "settings/NumberCleaning.h"
#include "settings/SettingsState.h"

#include "platform/files/AdvisoryLock.h"
#include "platform/files/PropertyList.h"
#include "platform/files/RegularFile.h"
#include "support/SlowFlush.h"
#include "support/FullDisk.h"
#include "support/OtherCopy.h"
#include "support/RecordingAlerts.h"
#include "support/StandardErrorCapture.h"
#include "support/TestFiles.h"
#include "support/UsersCopies.h"

#include <QBuffer>
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace {

using Field = std::variant<bool Location::*, qint32 Location::*, QString Location::*,
                           QStringList Location::*>;
struct StoredField {
    const char* key;
    Field field;
};

// The location dictionary as other readers of the settings file expect it: every key in
// this order, each holding this field.
const StoredField kStoredFields[] = {
    {"LocationName", &Location::LocationName},
    {"ModemSerialPortNumber", &Location::modemPort},
    {"ModemSerialPortName", &Location::modemPortName},
    {"WaitForDialTone", &Location::WaitDialTone},
    {"NoCallTone", &Location::NoCallTone},
    {"IsMobile", &Location::isMobile},
    {"KeepModemPortBusy", &Location::KeepModemPortBusy},
    {"ModemVolume", &Location::SoundVolume},
    {"UsePulseDialing", &Location::PulseDialing},
    {"SoftwareHangup", &Location::SoftHangup},
    {"DTMFToneDuration", &Location::DTMFToneDuration},
    {"DTMFPauseDuration", &Location::DTMFPauseDuration},
    {"ChangeVolumeOnDialing", &Location::changeVolume},
    {"VolumeLevel", &Location::volumeLevel},
    {"DoNotShowInDock", &Location::DoNotShowInDock},
    {"HangupDelay", &Location::HangupDelay},
    {"FlashDuration", &Location::FlashDuration},
    {"DialWithDoubleClick", &Location::dblClickDial},
    {"PBWindowAutoHide", &Location::AutoHideMain},
    {"PBLastNameFirst", &Location::LastNameFirst},
    {"UseTalkingNumbers", &Location::talkingNumbers},
    {"LogCalls", &Location::LogCalls},
    {"LogEvents", &Location::LogEvents},
    {"PauseiTunes", &Location::pauseiTunesIfPlaying},
    {"AwayiChat", &Location::awayiChatIfConnected},
    {"AwayiChatMessage", &Location::awayiChatMessage},
    {"DeprefixNumbers", &Location::Deprefix},
    {"AddLocalPrefix", &Location::AddLocalPrefix},
    {"StripLocalCode", &Location::StripLocalCode},
    {"CountrySettingsIndex", &Location::SettingsIndex},
    {"InternationalCode", &Location::IntlCode},
    {"InternationalPrefix", &Location::IntlChangePrefix},
    {"LocalPrefix", &Location::LocalAddPrefix},
    {"LocalAreaCodes", &Location::LocalCodes},
    {"DialPrefix", &Location::DialPrefix},
    {"DialPostfix", &Location::DialPostfix},
    {"DialLocalPrefix", &Location::DialLocalPrefix},
    {"DialLocalPostfix", &Location::DialLocalPostfix},
    {"DialNationalPrefix", &Location::DialNationalPrefix},
    {"DialNationalPostfix", &Location::DialNationalPostfix},
    {"DialInternationalPrefix", &Location::DialInterPrefix},
    {"DialInternationalPostfix", &Location::DialInterPostfix},
    {"ShowMenu", &Location::showMenu},
    {"AlphabetizedMenu", &Location::AlphaMenu},
    {"MenuActionDial", &Location::menuActionDial},
    {"MenuActionShow", &Location::menuActionShow},
    {"MenuActionCopyToClip", &Location::menuActionClip},
    {"MenuActionShowCard", &Location::menuActionCard},
    {"MenuActionSchedule", &Location::menuActionSchedule},
    {"MenuActionSMS", &Location::menuActionSMS},
    {"MenuShowPhoneBook", &Location::MenuShowTelvanta},
    {"MenuShowDialClipboard", &Location::MenuShowDialClip},
    {"MenuSetDialClipboardHotkey", &Location::MenuShowDialClipHK},
    {"MenuDialClipboardHotkey", &Location::MenuDialClipHK},
    {"MenuSetHangupHotkey", &Location::MenuShowHangupHK},
    {"MenuHangupHotkey", &Location::MenuHangupHK},
    {"MenuShowCompany", &Location::MenuShowCompany},
    {"MenuShowGroups", &Location::MenuShowGroups},
    {"MenuShowRecent", &Location::MenuShowRecent},
    {"MenuRecentNumber", &Location::MenuRecentNumber},
    {"AutoCheckSWUpdates", &Location::AutoCheckSWUpdates},
    {"LocationID", &Location::identity},
};

// The strings that the dial rules put into dial strings: the file gives them back with
// their dial characters only.
bool IsDialled(const char* key)
{
    static const QStringList keys = {
        "InternationalPrefix", "LocalPrefix", "DialPrefix", "DialPostfix",
        "DialLocalPrefix", "DialLocalPostfix", "DialNationalPrefix", "DialNationalPostfix",
        "DialInternationalPrefix", "DialInternationalPostfix"};
    return keys.contains(QLatin1String(key));
}

// A number inside its range that is not its default, and differs with the seed (1 or 2).
qint32 UnusualNumber(qint32 Location::*field, int seed)
{
    const SettingRange& range = Preferences::RangeOf(field);
    const qint32 high = range.highest - (seed - 1);
    return high != range.initial ? high : range.lowest + (seed - 1);
}

// A location in which every field differs from its default, and from the location made
// with another seed.
LocationRef Unusual(int seed)
{
    const Location defaults;
    auto l = std::make_shared<Location>();
    for (const StoredField& stored : kStoredFields) {
        std::visit(
            [&](auto member) {
                auto& field = (*l).*member;
                using T = std::remove_reference_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool>)
                    field = !(defaults.*member);
                else if constexpr (std::is_same_v<T, qint32>)
                    field = UnusualNumber(member, seed);
                else if constexpr (std::is_same_v<T, QString>)
                    field = IsDialled(stored.key)
                        ? QString("*%1#%2,").arg(&stored - kStoredFields).arg(seed)
                        : QString("%1 %2").arg(stored.key).arg(seed);
                else
                    field = {QString::number(30 + seed), "", "0" + QString::number(seed)};
            },
            stored.field);
    }
    l->LocationName = QString::fromUtf8("B\u00fcro %1 <&> \"x\"\r\n\ttab  ").arg(seed);
    return l;
}

void ExpectSameLocation(const Location& actual, const Location& expected)
{
    for (const StoredField& stored : kStoredFields) {
        std::visit([&](auto member) { EXPECT_EQ(actual.*member, expected.*member) << stored.key; },
                   stored.field);
    }
}

QString DomainPath() { return PreferencesDomain::FilePath(); }

// A settings file whose top-level dictionary holds body.
void WriteDomain(const QByteArray& body)
{
    TestFiles::Write(DomainPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<plist version=\"1.0\"><dict>"
                                       + body + "</dict></plist>\n");
}

class PreferencesStore : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

LocationRef Named(const QString& name)
{
    auto location = std::make_shared<Location>();
    location->LocationName = name;
    return location;
}

// Home and Work, the Phone Book at (40, 60), Home current: saved, and read by this copy.
void StoreTwoLocationsAndRead()
{
    Preferences::Locations = {Named("Home"), Named("Work")};
    Preferences::cl = 0;
    Preferences::mainLeft = 40;
    Preferences::mainTop = 60;
    Preferences::splitPosition = 140;
    Preferences::Save();
    Preferences::Load();
}

// What the other copy does meanwhile: the user moves its Phone Book, switches to Work and
// gives Home a dial prefix.
void MoveAndSwitchToWork()
{
    Preferences::mainLeft = 300;
    Preferences::mainTop = 500;
    Preferences::cl = 1;
    Preferences::Locations[0]->DialPrefix = "8";
}

OrderedDict StoredLocation(const PreferencesDomain& domain, int index)
{
    return domain.Get("Locations").toList().value(index).value<OrderedDict>();
}

TEST_F(PreferencesStore, SaveThenLoadGivesEverythingBack)
{
    const LocationRef first = Unusual(1);
    const LocationRef second = Unusual(2);
    Preferences::Locations = {first, second};
    Preferences::cl = 1;
    Preferences::mainWDOpen = true;
    Preferences::mainTop = -5;
    Preferences::mainLeft = 11;
    Preferences::mainWidth = 800;
    Preferences::mainHeight = 640;
    Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, 1234567890.125);
    Preferences::doNotShowAIMdialog = true;
    Preferences::currentGroup = 3;
    Preferences::splitPosition = 222;
    Preferences::Save();

    const QByteArray written = TestFiles::Read(DomainPath());
    ResetSettings();
    TestFiles::Write(DomainPath(), written);
    Preferences::Load();

    ASSERT_EQ(Preferences::Locations.size(), 2);
    ExpectSameLocation(*Preferences::Locations[0], *first);
    ExpectSameLocation(*Preferences::Locations[1], *second);
    EXPECT_EQ(Preferences::cl, 1);
    EXPECT_TRUE(Preferences::mainWDOpen);
    EXPECT_EQ(Preferences::mainTop, -5);
    EXPECT_EQ(Preferences::mainLeft, 11);
    EXPECT_EQ(Preferences::mainWidth, 800);
    EXPECT_EQ(Preferences::mainHeight, 640);
    EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 1234567890.125);
    EXPECT_TRUE(Preferences::doNotShowAIMdialog);
    EXPECT_EQ(Preferences::currentGroup, 3);
    EXPECT_EQ(Preferences::splitPosition, 222);
}

TEST_F(PreferencesStore, FirstRunDefaultsRoundTrip)
{
    Preferences::CreateDefault();
    ASSERT_EQ(Preferences::Locations.size(), 1);
    const LocationRef created = Preferences::Locations[0];
    EXPECT_EQ(created->LocationName, "Default");
    EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 0.0);
    Preferences::Save();
    const QByteArray written = TestFiles::Read(DomainPath());
    ResetSettings();
    TestFiles::Write(DomainPath(), written);
    Preferences::Load();
    ASSERT_EQ(Preferences::Locations.size(), 1);
    ExpectSameLocation(*Preferences::Locations[0], *created);
    EXPECT_TRUE(Preferences::Locations[0]->LocalCodes.isEmpty());
    EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 0.0);
    EXPECT_EQ(Preferences::mainTop, 110);
    EXPECT_EQ(Preferences::splitPosition, 140);
}

// The first-run values are set whether or not the list already holds locations, and the
// first run is marked so that start-up shows the setup assistant.
TEST_F(PreferencesStore, CreateDefaultSetsTheFirstRunValues)
{
    struct Case {
        const char* what;
        QList<LocationRef> before;
        QString firstName;
    };
    const Case cases[] = {
        {"empty list", {}, "Default"},
        {"list with a location", {Unusual(1)}, Unusual(1)->LocationName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        Preferences::Locations = c.before;
        Preferences::doNotShowAIMdialog = true;

        Preferences::CreateDefault();

        ASSERT_EQ(Preferences::Locations.size(), 1);
        EXPECT_EQ(Preferences::Locations[0]->LocationName, c.firstName);
        EXPECT_EQ(Preferences::cl, 0);
        EXPECT_TRUE(Preferences::mainWDOpen);
        EXPECT_EQ(Preferences::mainTop, 110);
        EXPECT_EQ(Preferences::mainLeft, 10);
        EXPECT_EQ(Preferences::mainWidth, 600);
        EXPECT_EQ(Preferences::mainHeight, 300);
        EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 0.0);
        EXPECT_TRUE(AppGlobals::isFirstRun);
        EXPECT_FALSE(Preferences::doNotShowAIMdialog);
        EXPECT_EQ(Preferences::currentGroup, 1);
        EXPECT_EQ(Preferences::splitPosition, 140);
    }
}

// The file must be what any property-list reader, not only ours, reads as the settings.
TEST_F(PreferencesStore, AnotherReaderSeesTheStoredKeysAndTypes)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    Preferences::Locations = {Unusual(1), std::make_shared<Location>()};
    Preferences::Save();

    QProcess reader;
    reader.start(python, {"-c", R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    domain = plistlib.load(f)
for key, value in domain.items():
    print(key, type(value).__name__)
    if key == 'Locations':
        for location in value:
            print('{')
            for k, v in location.items():
                print(k, type(v).__name__, *[type(e).__name__ for e in v] if type(v) is list else [])
)",
                          DomainPath()});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();

    QString expected = "PrefVersion int\nPBVisible bool\nPBWindowTop int\nPBWindowLeft int\n"
                       "PBWindowWidth int\nPBWindowHeight int\nLastUpdateCheckDate float\n"
                       "UpdateCheckRetryDate float\nUpdateCheckFailures int\n"
                       "DoNotShowAIMdialog bool\nPBCurrentGroup int\nPBSplitPosition int\n"
                       "CurrentLocation int\nLocations list\n";
    for (const LocationRef& location : std::as_const(Preferences::Locations)) {
        expected += "{\n";
        for (const StoredField& stored : kStoredFields) {
            expected += stored.key;
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(location.get()->*member)>;
                    if constexpr (std::is_same_v<T, bool>)
                        expected += " bool";
                    else if constexpr (std::is_same_v<T, qint32>)
                        expected += " int";
                    else if constexpr (std::is_same_v<T, QString>)
                        expected += " str";
                    else
                        expected += " list" + QString(" str").repeated(location->LocalCodes.size());
                },
                stored.field);
            expected += "\n";
        }
    }
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), expected);
}

TEST_F(PreferencesStore, LoadToleratesMissingAndMistypedValues)
{
    const QDateTime launch = Preferences::LastSWUpdateCheck;
    WriteDomain("<key>PrefVersion</key><integer>231</integer>"
                "<key>PBWindowTop</key><string>40</string>"
                "<key>PBWindowLeft</key><real>12.9</real>"
                "<key>PBWindowWidth</key><true/>"
                "<key>PBVisible</key><integer>1</integer>"
                "<key>Locations</key><array>"
                "  <dict><key>LocationName</key><string>Only a name</string></dict>"
                "  <dict><key>LocalAreaCodes</key>"
                "    <array><string>30</string><integer>31</integer><string>32</string></array>"
                "    <key>DTMFToneDuration</key><string>90</string>"
                "    <key>LogCalls</key><string>false</string>"
                "    <key>LocationName</key><integer>5</integer>"
                "    <key>Unknown</key><string>ignored</string></dict>"
                "  <string>no dictionary</string>"
                "</array>");
    Preferences::Load();

    EXPECT_EQ(Preferences::mainTop, 0);
    EXPECT_EQ(Preferences::mainLeft, 12);
    EXPECT_EQ(Preferences::mainWidth, 0);
    EXPECT_FALSE(Preferences::mainWDOpen);
    EXPECT_EQ(Preferences::LastSWUpdateCheck, launch);
    ASSERT_EQ(Preferences::Locations.size(), 3);

    // Each location read without an identity gets one of its own.
    Location defaults;
    defaults.identity = Preferences::Locations[2]->identity;
    Location named = defaults;
    named.LocationName = "Only a name";
    named.identity = Preferences::Locations[0]->identity;
    ExpectSameLocation(*Preferences::Locations[0], named);
    EXPECT_EQ(Preferences::Locations[0]->DoNotShowInDock, Preferences::GetLSUIElement());

    Location codes = defaults;
    codes.LocalCodes = {"30", "", "32"};
    codes.identity = Preferences::Locations[1]->identity;
    ExpectSameLocation(*Preferences::Locations[1], codes);
    ExpectSameLocation(*Preferences::Locations[2], defaults);
    const QSet<QString> identities = {named.identity, codes.identity, defaults.identity};
    EXPECT_EQ(identities.size(), 3);
    EXPECT_FALSE(identities.contains(QString()));
}

// A dial-rule string from the file goes into the modem's dial command: whatever else it
// holds is dropped as it is read, and standard error says so.
TEST_F(PreferencesStore, DialRuleStringsFromTheFileKeepOnlyDialCharacters)
{
    WriteDomain("<key>Locations</key><array><dict>"
                "<key>LocationName</key><string>Office</string>"
                "<key>DialPrefix</key><string>9;AT&amp;F ATH</string>"
                "<key>DialPostfix</key><string>;ATZ</string>"
                "<key>InternationalPrefix</key><string>00\t</string>"
                "<key>LocalPrefix</key><string>\xef\xbc\x90</string>"
                "<key>DialNationalPrefix</key><string>1010,</string>"
                "<key>InternationalCode</key><string>4 9</string>"
                "<key>AwayiChatMessage</key><string>Back soon; ATZ</string>"
                "</dict></array>");
    StandardErrorCapture stderrText;
    Preferences::Load();
    const QString told = stderrText.Text();

    ASSERT_EQ(Preferences::Locations.size(), 1);
    const Location& office = *Preferences::Locations[0];
    EXPECT_EQ(office.DialPrefix, "9A&A");
    EXPECT_EQ(office.DialPostfix, "A");
    EXPECT_EQ(office.IntlChangePrefix, "00");
    EXPECT_EQ(office.LocalAddPrefix, "0");
    EXPECT_EQ(office.DialNationalPrefix, "1010,");
    // Strings that never reach a dial command stay as they are.
    EXPECT_EQ(office.IntlCode, "4 9");
    EXPECT_EQ(office.awayiChatMessage, "Back soon; ATZ");

    EXPECT_TRUE(told.contains(
        "the setting DialPrefix of location \"Office\" holds characters that are not dialled; "
        "\"9;AT&F ATH\" is read as \"9A&A\"."))
        << told.toStdString();
    EXPECT_TRUE(told.contains("DialPostfix of location \"Office\"")) << told.toStdString();
    EXPECT_TRUE(told.contains("\"00\\u0009\" is read as \"00\"")) << told.toStdString();
    EXPECT_TRUE(told.contains("LocalPrefix of location \"Office\"")) << told.toStdString();
    EXPECT_FALSE(told.contains("DialNationalPrefix")) << told.toStdString();
    EXPECT_FALSE(told.contains("InternationalCode")) << told.toStdString();

    const QString dialString = Globals::DialStringOf("555 0100");
    EXPECT_EQ(dialString, "9A&A1010,5550100A");
    EXPECT_EQ(Globals::DialCharacters(dialString), dialString);
}

// A number from the file outside what the windows offer is held at the nearest end of its
// range as it is read, so the windows and the dialler read the same value, and standard
// error names the setting.
TEST_F(PreferencesStore, NumbersFromTheFileAreHeldInTheirRanges)
{
    struct Case {
        const char* key;
        qint32 Location::*field;
        QByteArray stored;
        qint32 read;
        const char* told; // empty when the value is in range
    };
    const Case cases[] = {
        {"FlashDuration", &Location::FlashDuration, "<integer>5000</integer>", 2550,
         "the setting FlashDuration of location \"Office\" holds 5000, outside 10 to 2550; "
         "it is read as 2550."},
        {"FlashDuration", &Location::FlashDuration, "<integer>0</integer>", 10, "outside 10 to 2550"},
        {"FlashDuration", &Location::FlashDuration, "<integer>2550</integer>", 2550, ""},
        {"HangupDelay", &Location::HangupDelay, "<integer>99</integer>", 20, "outside 1 to 20"},
        {"HangupDelay", &Location::HangupDelay, "<integer>0</integer>", 1, "outside 1 to 20"},
        {"DTMFToneDuration", &Location::DTMFToneDuration, "<integer>300</integer>", 255,
         "outside 20 to 255"},
        {"DTMFPauseDuration", &Location::DTMFPauseDuration, "<real>-40.5</real>", 20,
         "holds -40.5, outside 20 to 255"},
        {"DTMFPauseDuration", &Location::DTMFPauseDuration, "<integer>20</integer>", 20, ""},
        {"ModemVolume", &Location::SoundVolume, "<integer>7</integer>", 3, "outside 0 to 3"},
        {"VolumeLevel", &Location::volumeLevel, "<integer>250</integer>", 100, "outside 0 to 100"},
        {"MenuRecentNumber", &Location::MenuRecentNumber, "<integer>-3</integer>", 0,
         "outside 0 to 99"},
        {"MenuRecentNumber", &Location::MenuRecentNumber, "<integer>100</integer>", 99,
         "outside 0 to 99"},
        {"ModemSerialPortNumber", &Location::modemPort, "<integer>-1</integer>", 0, "outside 0 to"},
        {"ModemSerialPortNumber", &Location::modemPort, "<integer>40</integer>", 40, ""},
        {"CountrySettingsIndex", &Location::SettingsIndex, "<integer>-2</integer>", 0,
         "outside 0 to"},
        // Beyond 32 bits too.
        {"VolumeLevel", &Location::volumeLevel, "<integer>99999999999</integer>", 100,
         "holds 99999999999, outside 0 to 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toStdString());
        ResetSettings();
        WriteDomain("<key>Locations</key><array><dict>"
                    "<key>LocationName</key><string>Office</string><key>"
                    + QByteArray(c.key) + "</key>" + c.stored + "</dict></array>");
        StandardErrorCapture stderrText;
        Preferences::Load();
        const QString told = stderrText.Text();

        ASSERT_EQ(Preferences::Locations.size(), 1);
        EXPECT_EQ(Preferences::Locations[0].get()->*c.field, c.read);
        if (*c.told)
            EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
        else
            EXPECT_EQ(told, QString());
    }
}

TEST_F(PreferencesStore, PrefVersionIsNotInterpreted)
{
    const QByteArray rest = "<key>PBCurrentGroup</key><integer>4</integer>"
                            "<key>Locations</key><array><dict><key>LocationName</key>"
                            "<string>Home</string></dict></array>";
    for (const QByteArray& version :
         {QByteArray("<integer>1</integer>"), QByteArray("<integer>231</integer>"),
          QByteArray("<string>2.3.1</string>")}) {
        ResetSettings();
        WriteDomain("<key>PrefVersion</key>" + version + rest);
        EXPECT_TRUE(PreferencesDomain().Has("PrefVersion"));
        Preferences::Load();
        EXPECT_EQ(Preferences::currentGroup, 4) << version.constData();
        ASSERT_EQ(Preferences::Locations.size(), 1);
        EXPECT_EQ(Preferences::Locations[0]->LocationName, "Home");
    }
}

// The rest of the program reads the current location right after loading.
TEST_F(PreferencesStore, LoadLeavesAUsableCurrentLocation)
{
    struct Case {
        const char* what;
        QByteArray body;
        qsizetype locations;
        QString firstName;
        qint32 cl;
    };
    const QByteArray two = "<key>Locations</key><array>"
                           "<dict><key>LocationName</key><string>A</string></dict>"
                           "<dict><key>LocationName</key><string>B</string></dict></array>";
    const Case cases[] = {
        {"no Locations", "<key>CurrentLocation</key><integer>0</integer>", 1, "Default", 0},
        {"empty Locations", "<key>Locations</key><array/>", 1, "Default", 0},
        {"Locations not an array", "<key>Locations</key><string>x</string>", 1, "Default", 0},
        {"index in range", "<key>CurrentLocation</key><integer>1</integer>" + two, 2, "A", 1},
        {"index past the end", "<key>CurrentLocation</key><integer>2</integer>" + two, 2, "A",
         0},
        {"negative index", "<key>CurrentLocation</key><integer>-1</integer>" + two, 2, "A", 0},
        {"index beyond 32 bits",
         "<key>CurrentLocation</key><integer>4294967297</integer>" + two, 2, "A", 0},
        {"empty list, stale index",
         "<key>CurrentLocation</key><integer>3</integer><key>Locations</key><array/>", 1,
         "Default", 0},
    };
    for (const Case& c : cases) {
        ResetSettings();
        WriteDomain(c.body);
        Preferences::Load();
        ASSERT_EQ(Preferences::Locations.size(), c.locations) << c.what;
        EXPECT_EQ(Preferences::Locations[0]->LocationName, c.firstName) << c.what;
        EXPECT_EQ(Preferences::cl, c.cl) << c.what;
        EXPECT_NO_THROW(Preferences::CurrentLocation()) << c.what;
    }
}

// A damaged file is only read at the start, and the settings start anew; the save that
// writes them keeps it aside, once they are on disk.
TEST_F(PreferencesStore, DamagedFileIsKeptAsideOnceTheNewSettingsAreWritten)
{
    const QByteArray cases[] = {
        "",
        "this is no XML",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>PrefVersion</key>"
        "<integer>231</integer><key>Locations</key><array><dict>",
        "<plist version=\"1.0\"><array><string>x</string></array></plist>",
        "<plist version=\"1.0\"><dict><key>PrefVersion</key><integer>2x</integer></dict></plist>",
        QByteArray("<plist><dict><key>PrefVersion</key><integer>231</integer></dict></plist>")
            + QByteArray(1, '\0'),
        // Nested far too deep to be read by recursion without running out of stack.
        "<plist>" + QByteArray("<array>").repeated(30000),
    };
    for (const QByteArray& damaged : cases) {
        ResetSettings();
        TestFiles::Write(DomainPath(), damaged);

        const PreferencesDomain read;
        EXPECT_EQ(read.State(), PreferencesDomain::Found::Damaged) << damaged.constData();
        EXPECT_FALSE(read.Has("PrefVersion"));
        EXPECT_EQ(TestFiles::Read(DomainPath()), damaged) << "the read moves nothing";
        EXPECT_FALSE(QFile::exists(DomainPath() + ".bad"));

        Preferences::CreateDefault();
        StandardErrorCapture errors;
        Preferences::Save();
        const QString said = errors.Text();
        EXPECT_EQ(TestFiles::Read(DomainPath() + ".bad"), damaged);
        EXPECT_TRUE(PreferencesDomain().Has("PrefVersion"));
        EXPECT_TRUE(said.contains("It was kept as " + DomainPath() + ".bad; the settings of the running "
                                  "program are saved in its place."))
            << said.toStdString();
    }
}

TEST_F(PreferencesStore, EveryDamagedFileIsKept)
{
    const QByteArray first = "first damaged file";
    const QByteArray second = "second damaged file";
    for (const QByteArray& damaged : {first, second}) {
        TestFiles::Write(DomainPath(), damaged);
        Preferences::CreateDefault();
        Preferences::Save();
    }

    const QFileInfo domain(DomainPath());
    const QStringList kept = domain.dir().entryList({domain.fileName() + ".bad*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 2);
    QList<QByteArray> contents;
    for (const QString& name : kept)
        contents << TestFiles::Read(domain.dir().filePath(name));
    EXPECT_TRUE(contents.contains(first));
    EXPECT_TRUE(contents.contains(second));
    EXPECT_EQ(TestFiles::Read(DomainPath() + ".bad"), first);
}

// On a full disk the new settings cannot be written: the damaged file stays where it is,
// nothing is kept aside, and nothing says the settings were saved in its place. Once there
// is room, the next save does both.
TEST_F(PreferencesStore, ADamagedFileOnAFullDiskStaysWhereItIsAndNothingClaimsASave)
{
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>";
    TestFiles::Write(DomainPath(), damaged);
    Preferences::CreateDefault();
    Preferences::mainTop = 77;
    std::optional<QString> told;
    Preferences::NotSavedHandler = [&](const QString&, const QString& reason) { told = reason; };
    {
        // Room for what standard error says (captured in a file), none for the settings.
        FullDisk disk(2048);
        StandardErrorCapture errors;
        Preferences::Save();
        const QString said = errors.Text();
        EXPECT_EQ(TestFiles::Read(DomainPath()), damaged);
        EXPECT_FALSE(QFile::exists(DomainPath() + ".bad"));
        EXPECT_FALSE(said.contains("in its place")) << said.toStdString();
        EXPECT_FALSE(said.contains("kept as")) << said.toStdString();
        EXPECT_TRUE(said.contains("could not be saved")) << said.toStdString();
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(*told, "File too large");
    }
    Preferences::NotSavedHandler = nullptr;
    Preferences::Save();
    EXPECT_EQ(TestFiles::Read(DomainPath() + ".bad"), damaged);
    EXPECT_EQ(PreferencesDomain().Get("PBWindowTop").toInt(), 77);
}

// A settings file that is a symbolic link into the user's own folder of dotfiles: a damaged
// one is kept aside where the link leads, the new settings go there too, and the link
// stays, so later saves go on reaching the user's file.
TEST_F(PreferencesStore, ADamagedFileBehindALinkIsKeptAsideWhereTheLinkLeads)
{
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath("telvanta.plist");
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>";
    TestFiles::Write(target, damaged);
    QDir().mkpath(QFileInfo(DomainPath()).absolutePath());
    ASSERT_TRUE(QFile::link(target, DomainPath()));
    Preferences::CreateDefault();
    Preferences::mainTop = 77;

    Preferences::Save();

    EXPECT_EQ(QFileInfo(DomainPath()).symLinkTarget(), target) << "the link stays";
    EXPECT_EQ(TestFiles::Read(target + ".bad"), damaged);
    EXPECT_FALSE(QFileInfo::exists(DomainPath() + ".bad"));
    EXPECT_EQ(PreferencesDomain().Get("PBWindowTop").toInt(), 77);
    Preferences::mainTop = 78;
    Preferences::Save();
    EXPECT_EQ(PropertyList::ReadFile(target)->value<OrderedDict>().Value("PBWindowTop").toInt(), 78);
    QFile::remove(DomainPath());
}

// Every open of a file fails with "Too many open files" while it lives: the process's
// descriptor limit is lowered to the descriptors it holds.
class NoFreeDescriptors {
public:
    NoFreeDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &previous);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit limit = previous;
        limit.rlim_cur = rlim_t(lowestFree);
        active = lowestFree >= 0 && ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
        EXPECT_TRUE(active) << "the descriptor limit could not be lowered";
    }
    ~NoFreeDescriptors()
    {
        if (active)
            ::setrlimit(RLIMIT_NOFILE, &previous);
    }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit previous {};
    bool active = false;
};

// A file that could not be read for a passing reason is no damaged file: a save neither
// moves it nor writes over it, tells the reason once, and writes the changes into it once
// it can be read again.
TEST_F(PreferencesStore, AFileThatCouldNotBeReadIsNeitherMovedNorWrittenOver)
{
    StoreTwoLocationsAndRead();
    const QByteArray before = TestFiles::Read(DomainPath());
    Preferences::mainTop = 77;
    QStringList told;
    Preferences::NotSavedHandler = [&](const QString&, const QString& reason) { told << reason; };
    const auto saveTwiceUnreadable = [] {
        StandardErrorCapture errors;
        {
            NoFreeDescriptors limit;
            Preferences::Save();
            Preferences::Save();
        }
        return errors.Text();
    };
    const QString said = saveTwiceUnreadable();
    EXPECT_EQ(TestFiles::Read(DomainPath()), before);
    EXPECT_FALSE(QFile::exists(DomainPath() + ".bad"));
    EXPECT_EQ(told, QStringList{"it could not be read: Too many open files"}) << "told once";
    EXPECT_EQ(said.count("could not be saved"), 1) << said.toStdString();

    Preferences::Save();
    const PreferencesDomain stored;
    EXPECT_EQ(stored.Get("PBWindowTop").toInt(), 77);
    EXPECT_EQ(stored.Get("Locations").toList().size(), 2);

    // Once a save succeeded, the next failure is news again.
    Preferences::mainTop = 78;
    EXPECT_EQ(saveTwiceUnreadable().count("could not be saved"), 1);
    EXPECT_EQ(told.size(), 2);
    Preferences::NotSavedHandler = nullptr;
}

// A run whose file could not be read at its start runs on the defaults and takes them for
// what the file holds: once the file can be read, a save keeps the user's settings and
// adds only what was changed since.
TEST_F(PreferencesStore, ARunOnDefaultsWritesOnlyItsChangesIntoAFileReadLater)
{
    StoreTwoLocationsAndRead();
    Preferences::Locations.clear();
    Preferences::RunOnDefaults();
    EXPECT_FALSE(AppGlobals::isFirstRun) << "no first run over the user's settings";
    Preferences::splitPosition = 222;

    Preferences::Save();

    const PreferencesDomain stored;
    QStringList names;
    for (const QVariant& location : stored.Get("Locations").toList())
        names << location.value<OrderedDict>().Value("LocationName").toString();
    EXPECT_EQ(names, QStringList({"Home", "Work"}));
    EXPECT_EQ(stored.Get("PBWindowLeft").toInt(), 40);
    EXPECT_EQ(stored.Get("PBSplitPosition").toInt(), 222);
}

TEST_F(PreferencesStore, DatesOutsideTheWrittenRangeSurviveASaveAndALoad)
{
    // A key of another writer, kept as it stands: in UTC its year would be 10000.
    WriteDomain("<key>PrefVersion</key><integer>231</integer>"
                "<key>Foreign</key><date>9999-12-31T23:00:00-05:00</date>");
    Preferences::Load();
    Preferences::Locations.first()->LocationName = "Kept";
    Preferences::Save();

    testing::internal::CaptureStderr();
    Preferences::Load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the file reads back whole";
    EXPECT_EQ(Preferences::Locations.first()->LocationName, "Kept");
    EXPECT_EQ(PreferencesDomain().Get("Foreign").toDateTime(),
              QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));

    // Nor does a date made in the program go beyond what can be read back.
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PropertyList::Write(written, QDateTime(QDate(10000, 1, 1), QTime(4, 0), Qt::UTC)));
    const auto read = PropertyList::Read(written.data());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
}

TEST_F(PreferencesStore, SaveKeepsKeysItDoesNotKnow)
{
    WriteDomain("<key>PrefVersion</key><integer>7</integer>"
                "<key>Foreign</key><dict><key>when</key><date>2001-02-03T04:05:06Z</date>"
                "<key>bytes</key><data>AAEC</data></dict>"
                "<key>Locations</key><array><dict/><dict/><dict/></array>");
    Preferences::Load();
    ASSERT_EQ(Preferences::Locations.size(), 3);
    Preferences::Locations.removeLast();
    Preferences::Save();

    const PreferencesDomain domain;
    EXPECT_EQ(domain.Get("PrefVersion").toInt(), 231);
    const OrderedDict foreign = domain.Get("Foreign").value<OrderedDict>();
    EXPECT_EQ(foreign.Value("when").toDateTime(),
              QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC));
    EXPECT_EQ(foreign.Value("bytes").toByteArray(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(domain.Get("Locations").toList().size(), 2);
}

TEST_F(PreferencesStore, TwoCopiesEachSaveOnlyWhatTheyChanged)
{
    StoreTwoLocationsAndRead();
    SaveInAnotherCopy(MoveAndSwitchToWork);
    // This copy read the file before the other one saved; it changes other settings.
    Preferences::splitPosition = 99;
    Preferences::Locations[1]->SoundVolume = 3;
    Preferences::Save();

    {
        const PreferencesDomain stored;
        EXPECT_EQ(stored.Get("PBWindowLeft").toInt(), 300);
        EXPECT_EQ(stored.Get("PBWindowTop").toInt(), 500);
        EXPECT_EQ(stored.Get("CurrentLocation").toInt(), 1);
        EXPECT_EQ(stored.Get("PBSplitPosition").toInt(), 99);
        EXPECT_EQ(StoredLocation(stored, 0).Value("DialPrefix").toString(), "8");
        EXPECT_EQ(StoredLocation(stored, 0).Value("LocationName").toString(), "Home");
        EXPECT_EQ(StoredLocation(stored, 1).Value("ModemVolume").toInt(), 3);
    }

    // What the other copy saved is not this copy's change, at its next save either.
    Preferences::mainHeight = 222;
    Preferences::Save();
    const PreferencesDomain stored;
    EXPECT_EQ(stored.Get("PBWindowHeight").toInt(), 222);
    EXPECT_EQ(stored.Get("PBWindowLeft").toInt(), 300);
    EXPECT_EQ(stored.Get("CurrentLocation").toInt(), 1);
    EXPECT_EQ(StoredLocation(stored, 0).Value("DialPrefix").toString(), "8");
}

// A copy that changed no setting (a launch that only dialled its link) ends without
// writing back the settings it read at its start. Where the file has gone meanwhile, a
// save writes every setting again.
TEST_F(PreferencesStore, ACopyThatChangedNothingLeavesTheFileAsAnotherCopySavedIt)
{
    StoreTwoLocationsAndRead();
    SaveInAnotherCopy(MoveAndSwitchToWork);
    const QByteArray theirs = TestFiles::Read(DomainPath());
    ASSERT_TRUE(theirs.contains("<integer>500</integer>"));

    Preferences::Save();
    EXPECT_EQ(TestFiles::Read(DomainPath()), theirs);

    ASSERT_TRUE(QFile::remove(DomainPath()));
    Preferences::Save();
    const PreferencesDomain stored;
    EXPECT_EQ(stored.Get("PBWindowTop").toInt(), 60);
    EXPECT_EQ(stored.Get("Locations").toList().size(), 2);
    EXPECT_EQ(stored.Get("PrefVersion").toInt(), 231);
}

// Another copy holds the settings lock only while it writes. A save that meets it does not
// wait on the event loop's thread: it asks to be made again soon, as after a change.
TEST_F(PreferencesStore, ASaveThatMeetsAnotherCopysSaveComesAgainSoon)
{
    Preferences::CreateDefault();
    Preferences::Save();
    int asked = 0;
    Preferences::ChangedHandler = [&asked] { ++asked; };
    {
        AdvisoryLock othersSave(AT_FDCWD, DomainPath() + ".lock");
        ASSERT_EQ(othersSave.TryLock(), AdvisoryLock::Outcome::Taken);
        const QByteArray before = TestFiles::Read(DomainPath());
        Preferences::mainTop = 5;
        Preferences::Save();
        EXPECT_EQ(TestFiles::Read(DomainPath()), before);
        EXPECT_EQ(asked, 1);
    }
    SaveWritten();
    Preferences::ChangedHandler = nullptr;
    EXPECT_EQ(PreferencesDomain().Get("PBWindowTop").toInt(), 5);
    EXPECT_EQ(asked, 1);
}

// A save that fails half-way, here because the disk refuses to grow the file, must leave
// the previous settings file whole and no stray temporary file behind.
TEST_F(PreferencesStore, FailedSaveKeepsThePreviousFile)
{
    Preferences::CreateDefault();
    Preferences::Save();
    const QByteArray before = TestFiles::Read(DomainPath());
    ASSERT_FALSE(before.isEmpty());
    const QStringList filesBefore = QFileInfo(DomainPath()).dir().entryList(QDir::Files | QDir::Hidden);

    for (int i = 0; i < 50; ++i)
        Preferences::Locations.append(Unusual(1 + i % 2));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = rlim_t(before.size());
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    Preferences::Save();
    const std::string message = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(TestFiles::Read(DomainPath()), before);
    EXPECT_EQ(QFileInfo(DomainPath()).dir().entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_NE(message.find("could not be saved"), std::string::npos) << message;
}

// A disk that stays full brings one alert, naming the file and the reason, however many
// saves of a change fail; each of them still tries, and a save that succeeds lets the next
// failure be told again.
TEST_F(PreferencesStore, AFailedSaveIsToldOnceUntilASaveSucceeds)
{
    ScopedRecordingAlerts alerts;
    Preferences::NotSavedHandler = Preferences::ShowNotSavedAlert;
    Preferences::CreateDefault();
    Preferences::Save();
    const QByteArray before = TestFiles::Read(DomainPath());
    {
        FullDisk disk(0);
        Preferences::mainTop = 199;
        Preferences::Save();
        Preferences::mainTop = 200;
        Preferences::Save();
    }
    EXPECT_EQ(TestFiles::Read(DomainPath()), before);
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].alertType, 0);
    EXPECT_EQ(alerts->requests[0].error, "Your settings could not be saved.");
    EXPECT_TRUE(alerts->requests[0].explanation.startsWith(
        "Telvanta could not write \"" + DomainPath() + "\" (File too large)."))
        << alerts->requests[0].explanation.toStdString();

    Preferences::Save();
    EXPECT_TRUE(TestFiles::Read(DomainPath()).contains("<integer>200</integer>"));
    {
        FullDisk disk(0);
        Preferences::mainTop = 201;
        Preferences::Save();
    }
    EXPECT_EQ(alerts->requests.size(), 2);

    // Without a handler (no run, or its display gone) a failure is not told, nor counted.
    Preferences::NotSavedHandler = nullptr;
    Preferences::Save();
    {
        FullDisk disk(0);
        Preferences::mainTop = 202;
        Preferences::Save();
    }
    Preferences::NotSavedHandler = Preferences::ShowNotSavedAlert;
    {
        FullDisk disk(0);
        Preferences::Save();
    }
    EXPECT_EQ(alerts->requests.size(), 3);
    Preferences::Save();
    Preferences::NotSavedHandler = nullptr;
}

// The last save of a run has no next change to try again at: with another copy holding the
// lock past its wait, it says on standard error which changes are lost, every time, and
// tells the handler of the run's end (for a quit the user chose, an alert in words true of
// a quit), even after a failure during the run was told already. Locations are named by
// their identities there, so a rename reads as one.
TEST_F(PreferencesStore, TheLastSaveThatCannotWriteNamesTheChangesItLoses)
{
    ScopedRecordingAlerts alerts;
    StoreTwoLocationsAndRead();
    Preferences::NotSavedHandler = Preferences::ShowNotSavedAlert;
    const QByteArray before = TestFiles::Read(DomainPath());
    Preferences::mainTop = 5;
    {
        // Told once during the run.
        FullDisk disk(0);
        Preferences::Save();
    }
    ASSERT_EQ(alerts->requests.size(), 1);
    AdvisoryLock othersSave(AT_FDCWD, DomainPath() + ".lock");
    ASSERT_EQ(othersSave.TryLock(), AdvisoryLock::Outcome::Taken);
    Preferences::Locations[1]->IntlChangePrefix = "011";
    Preferences::Locations[1]->LocationName = "Office";
    Preferences::Locations.append(Named("Cabin"));
    const QString lost = "PBWindowTop, location \"Work\" (renamed \"Office\"), InternationalPrefix of "
                         "location \"Office\", location \"Cabin\" (added)";

    for (const bool userQuit : {false, true}) {
        SCOPED_TRACE(userQuit ? "a quit the user chose" : "a signal");
        alerts->requests.clear();
        Preferences::NotSavedHandler = userQuit ? Preferences::ShowNotSavedAtQuitAlert : nullptr;
        StandardErrorCapture errors;
        Preferences::SaveLast();
        const QString said = errors.Text();

        EXPECT_EQ(TestFiles::Read(DomainPath()), before);
        EXPECT_TRUE(said.contains("Telvanta: these changes to the settings were not saved: " + lost + ".\n"))
            << said.toStdString();
        if (!userQuit) {
            EXPECT_TRUE(alerts->requests.isEmpty());
            continue;
        }
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests[0].error, "Your settings could not be saved.");
        EXPECT_EQ(alerts->requests[0].explanation,
                  "Telvanta could not write \"" + DomainPath() + "\" (another copy of Telvanta keeps it "
                  "locked). The file keeps the settings it held before, and these changes are lost as "
                  "Telvanta quits: " + lost + ".");
    }
    Preferences::NotSavedHandler = nullptr;
}

// The user's editor leaves the settings file damaged while the program runs. The next save
// keeps it aside, as a start does, and writes the settings in use whole in its place: the
// same file as a save where there was none. While the run goes on, an alert names the kept
// file once the save is over; at the end of the run standard error alone says so.
TEST_F(PreferencesStore, AFileDamagedSinceTheLoadIsKeptAndReplacedWholeAndTold)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "while the run goes on" : "at the end of the run");
        ResetSettings();
        QFile::remove(DomainPath() + ".bad");
        ScopedRecordingAlerts alerts;
        StoreTwoLocationsAndRead();
        Preferences::DamagedFileHandler = running ? Preferences::ShowDamagedFileReplacedNotice : nullptr;
        const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>";
        TestFiles::Write(DomainPath(), damaged);
        Preferences::mainTop = 77;

        StandardErrorCapture errors;
        if (running)
            Preferences::Save();
        else
            Preferences::SaveLast();
        const QString said = errors.Text();
        EXPECT_TRUE(alerts->requests.isEmpty()) << "nothing waits for the user within the save";
        const QByteArray written = TestFiles::Read(DomainPath());
        QCoreApplication::processEvents();

        EXPECT_EQ(TestFiles::Read(DomainPath() + ".bad"), damaged);
        ASSERT_TRUE(QFile::remove(DomainPath()));
        Preferences::Save();
        EXPECT_EQ(written, TestFiles::Read(DomainPath())) << "the settings in use, whole";
        EXPECT_EQ(PreferencesDomain().Get("PBWindowTop").toInt(), 77);
        EXPECT_TRUE(said.contains("It was kept as " + DomainPath() + ".bad; the settings of the running "
                                  "program are saved in its place."))
            << said.toStdString();
        EXPECT_FALSE(said.contains("start anew")) << said.toStdString();
        if (!running) {
            EXPECT_TRUE(alerts->requests.isEmpty());
            continue;
        }
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests[0].error, "Your settings file was damaged.");
        EXPECT_EQ(alerts->requests[0].explanation,
                  "The settings file could not be read when Telvanta saved the settings. It has been "
                  "kept as\n" + DomainPath() + ".bad\n\nThe settings in use are those of the running "
                  "Telvanta; they have been saved in its place.");
    }
    Preferences::DamagedFileHandler = nullptr;
}

void WaitForTheWrites()
{
    const QDeadlineTimer deadline(30000);
    while (Preferences::SaveUnderWay() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// While the program runs, a save's flush does not hold the event loop: the file is replaced
// whole only once it is over, another copy finds the settings locked until then, and a
// change made meanwhile is written by a save that follows it, not lost.
TEST_F(PreferencesStore, ASlowFlushHoldsNeitherTheEventLoopNorTheChangesMadeMeanwhile)
{
    StoreTwoLocationsAndRead();
    const QByteArray before = TestFiles::Read(DomainPath());
    int asked = 0;
    Preferences::ChangedHandler = [&asked] { ++asked; };
    {
        SlowFlush disk;
        Preferences::mainTop = 5;
        Preferences::Save();
        ASSERT_TRUE(disk.Reached());
        bool timerRan = false;
        QTimer::singleShot(0, [&timerRan] { timerRan = true; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(timerRan);
        EXPECT_TRUE(Preferences::SaveUnderWay());
        EXPECT_EQ(TestFiles::Read(DomainPath()), before);
        AdvisoryLock othersSave(AT_FDCWD, DomainPath() + ".lock");
        EXPECT_EQ(othersSave.TryLock(), AdvisoryLock::Outcome::Held);

        // Made while the write waits: saved by the save that follows it.
        Preferences::mainLeft = 7;
        Preferences::Locations[1]->DialPrefix = "9";
        Preferences::CurrentLocationChosen();
        Preferences::cl = 1;
        Preferences::Save();
        EXPECT_EQ(TestFiles::Read(DomainPath()), before);
        disk.Release();
        WaitForTheWrites();
        EXPECT_EQ(othersSave.TryLock(), AdvisoryLock::Outcome::Taken);
    }
    Preferences::ChangedHandler = nullptr;
    const PreferencesDomain stored;
    EXPECT_EQ(stored.Get("PBWindowTop").toInt(), 5);
    EXPECT_EQ(stored.Get("PBWindowLeft").toInt(), 7);
    EXPECT_EQ(StoredLocation(stored, 1).Value("DialPrefix").toString(), "9");
    EXPECT_EQ(stored.Get("CurrentLocation").toInt(), 1);
    // Memory is not taken for what the file holds before it does: nothing is left to save.
    Preferences::Load();
    EXPECT_EQ(Preferences::mainLeft, 7);
    EXPECT_EQ(Preferences::cl, 1);
}

// The last save of a run waits for the write under way, then writes what came after it.
TEST_F(PreferencesStore, TheLastSaveWaitsForTheWriteUnderWay)
{
    StoreTwoLocationsAndRead();
    Preferences::ChangedHandler = [] {};
    SlowFlush disk;
    Preferences::mainTop = 8;
    Preferences::Save();
    ASSERT_TRUE(disk.Reached());
    Preferences::ChangedHandler = nullptr;
    Preferences::mainLeft = 9;
    std::thread letGo([&disk] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        disk.Release();
    });
    Preferences::SaveLast();
    letGo.join();
    EXPECT_FALSE(Preferences::SaveUnderWay());
    const PreferencesDomain stored;
    EXPECT_EQ(stored.Get("PBWindowTop").toInt(), 8);
    EXPECT_EQ(stored.Get("PBWindowLeft").toInt(), 9);
}

// The user's editor, which takes no lock, saves the file while a save of the program is
// being flushed (Work renamed Office, Cabin added): before its new file takes the editor's place, the save
// finds the file is no longer the one it merged from and merges again from what the editor
// saved, so the file keeps both changes, and memory follows it. The file was saved long
// before, so that only a change shows it is another file: the editor writes over it, or puts
// a new file in its place as most editors do.
TEST_F(PreferencesStore, AnEditorsSaveDuringTheFlushIsMergedAgainBeforeTheFileIsReplaced)
{
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "the editor writes over the file" : "the editor puts a new file in its place");
        ResetSettings();
        StoreTwoLocationsAndRead();
        {
            QFile saved(DomainPath());
            ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
            ASSERT_TRUE(saved.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        Preferences::ChangedHandler = [] {};
        {
            SlowFlush disk;
            Preferences::Locations[0]->DialPrefix = "9";
            Preferences::Save();
            ASSERT_TRUE(disk.Reached());
            QByteArray edited = TestFiles::Read(DomainPath());
            ASSERT_TRUE(edited.contains("<string>Work</string>"));
            edited.replace("<string>Work</string>", "<string>Office</string>");
            // A location typed in without an identity: it gets one as it is merged.
            const qsizetype end = edited.lastIndexOf("</array>");
            ASSERT_GE(end, 0);
            edited.insert(end, "<dict><key>LocationName</key><string>Cabin</string></dict>");
            const QString written = inPlace ? DomainPath() : DomainPath() + "~";
            TestFiles::Write(written, edited);
            if (!inPlace)
                ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(DomainPath()).constData()), 0);
            disk.Release();
            WaitForTheWrites();
        }
        Preferences::ChangedHandler = nullptr;
        const PreferencesDomain stored;
        EXPECT_EQ(StoredLocation(stored, 0).Value("LocationName").toString(), "Home");
        EXPECT_EQ(StoredLocation(stored, 0).Value("DialPrefix").toString(), "9");
        EXPECT_EQ(StoredLocation(stored, 1).Value("LocationName").toString(), "Office");
        EXPECT_EQ(StoredLocation(stored, 2).Value("LocationName").toString(), "Cabin");
        EXPECT_FALSE(StoredLocation(stored, 2).Value("LocationID").toString().isEmpty());
        ASSERT_EQ(Preferences::Locations.size(), 3);
        EXPECT_EQ(Preferences::Locations[1]->LocationName, "Office");
        EXPECT_EQ(Preferences::Locations[0]->DialPrefix, "9");
    }
}

// A write cut off (the program killed during its flush) left its temporary file beside the
// settings: the next save, under the copies' lock, removes it, and nothing the user keeps
// there, through a link beside the file it leads to as well.
TEST_F(PreferencesStore, ASaveRemovesWhatACutOffWriteLeftAndNothingOfTheUsers)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "the settings file is a link into a folder of dotfiles" : "the settings file");
        ResetSettings();
        QTemporaryDir dotfiles;
        StoreTwoLocationsAndRead();
        QString file = DomainPath();
        if (linked) {
            file = dotfiles.filePath("telvanta.plist");
            ASSERT_TRUE(QFile::rename(DomainPath(), file));
            ASSERT_TRUE(QFile::link(file, DomainPath()));
        }
        const QString leftover = UsersCopies::Leftover(file, "<?xml version=\"1.0\"");
        {
            const UsersCopies copies(file);
            const QString kept = file + ".bad";
            TestFiles::Write(kept, "kept");
            Preferences::mainTop = 12;
            SaveWritten();
            EXPECT_FALSE(QFileInfo::exists(leftover));
            EXPECT_EQ(copies.Lost(), QStringList());
            EXPECT_TRUE(QFileInfo::exists(kept));
            EXPECT_EQ(PreferencesDomain().Get("PBWindowTop").toInt(), 12);
            EXPECT_EQ(QFileInfo(DomainPath()).isSymLink(), linked);
        }
        QFile::remove(DomainPath());
    }
}

// Where the copies' lock cannot be had, a save still writes, but a temporary file beside the
// settings may be another copy's write under way: none is removed.
TEST_F(PreferencesStore, WithoutTheCopiesLockNoTemporaryFileIsRemoved)
{
    StoreTwoLocationsAndRead();
    const QString lock = DomainPath() + ".lock";
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkdir(lock));
    const QString underWay = UsersCopies::Leftover(DomainPath(), "<?xml");
    Preferences::mainTop = 13;
    SaveWritten();
    EXPECT_EQ(PreferencesDomain().Get("PBWindowTop").toInt(), 13);
    EXPECT_TRUE(QFileInfo::exists(underWay));
    QFile::remove(underWay);
    QDir().rmdir(lock);
}

// A file indexer, a backup or a sync tool keeps opening every file in the settings folder as
// it appears, the program's temporary files and the user's copies among them: no look of the
// program at such a file brings a signal, so the program goes on through save after save.
TEST_F(PreferencesStore, SavesGoOnBesideAProcessThatKeepsOpeningFilesInTheSettingsFolder)
{
    StoreTwoLocationsAndRead();
    const QByteArray folder = QFile::encodeName(QFileInfo(DomainPath()).absolutePath());
    // Copies the user keeps, which the tool opens (and makes again) most often.
    const QByteArray copies[] = {QFile::encodeName(DomainPath() + ".backup"), QFile::encodeName(DomainPath() + ".before"),
                                 QFile::encodeName(DomainPath() + ".orig01")};
    const pid_t indexer = ::fork();
    ASSERT_GE(indexer, 0);
    if (indexer == 0) {
        // System calls only, on buffers of its own, until the test ends it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        alignas(dirent64) char entries[4096];
        for (;;) {
            for (int round = 0; round < 64; ++round) {
                for (const QByteArray& copy : copies) {
                    const int kept = ::open(copy.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
                    if (kept >= 0)
                        ::close(kept);
                }
            }
            const int listed = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (ssize_t size; listed >= 0 && (size = ::getdents64(listed, entries, sizeof entries)) > 0;) {
                for (ssize_t at = 0; at < size;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                    const int opened = ::openat(listed, entry->d_name,
                                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
                    if (opened >= 0)
                        ::close(opened);
                    at += entry->d_reclen;
                }
            }
            if (listed >= 0)
                ::close(listed);
        }
    }
    const auto end = qScopeGuard([&] {
        ::kill(indexer, SIGKILL);
        ::waitpid(indexer, nullptr, 0);
        for (const QByteArray& copy : copies)
            QFile::remove(QFile::decodeName(copy));
    });
    for (int save = 1; save <= 100; ++save) {
        UsersCopies::Leftover(DomainPath(), "<?xml");
        Preferences::mainTop = save;
        SaveWritten();
    }
    EXPECT_EQ(PreferencesDomain().Get("PBWindowTop").toInt(), 100);
}

// A dotfiles manager adopts the settings file while a save is being flushed (stow --adopt:
// the file moved into its folder, or copied to another disk, and a link put in its place),
// or points the settings at its own version: the link stays, and the file it leads to gets
// the change, merged again with what that version holds where it is another file.
TEST_F(PreferencesStore, ALinkMadeDuringTheFlushStaysALinkAndTheFileItLeadsToHoldsTheChange)
{
    enum class Adopted { Moved, Copied, TheirOwn };
    for (const Adopted adopted : {Adopted::Moved, Adopted::Copied, Adopted::TheirOwn}) {
        SCOPED_TRACE(adopted == Adopted::Moved    ? "moved into the dotfiles"
                     : adopted == Adopted::Copied ? "copied to another disk"
                                                  : "the dotfiles' own version");
        ResetSettings();
        StoreTwoLocationsAndRead();
        QTemporaryDir dotfiles;
        const QString target = dotfiles.filePath("telvanta.plist");
        if (adopted == Adopted::TheirOwn) {
            QByteArray theirs = TestFiles::Read(DomainPath());
            ASSERT_TRUE(theirs.contains("<string>Work</string>"));
            theirs.replace("<string>Work</string>", "<string>Office</string>");
            TestFiles::Write(target, theirs);
        }
        Preferences::ChangedHandler = [] {};
        {
            SlowFlush disk;
            Preferences::mainLeft = 300;
            Preferences::Save();
            ASSERT_TRUE(disk.Reached());
            if (adopted == Adopted::Moved)
                ASSERT_TRUE(QFile::rename(DomainPath(), target));
            if (adopted == Adopted::Copied)
                ASSERT_TRUE(QFile::copy(DomainPath(), target));
            QFile::remove(DomainPath());
            ASSERT_TRUE(QFile::link(target, DomainPath()));
            disk.Release();
            WaitForTheWrites();
        }
        Preferences::ChangedHandler = nullptr;
        EXPECT_EQ(QFileInfo(DomainPath()).symLinkTarget(), target) << "the link stays";
        const PreferencesDomain stored;
        EXPECT_EQ(stored.Get("PBWindowLeft").toInt(), 300);
        EXPECT_EQ(PropertyList::ReadFile(target)->value<OrderedDict>().Value("PBWindowLeft").toInt(), 300);
        EXPECT_EQ(StoredLocation(stored, 1).Value("LocationName").toString(),
                  adopted == Adopted::TheirOwn ? "Office" : "Work");
        QFile::remove(DomainPath());
    }
}

} // namespace
