/*
 * Walks through the setup assistant's window as a user would and checks its pages, buttons, focus,
 * summary, closing question and the location it writes. Pages count from 0 to 10, and the choices
 * decide the route: the speaker skips pages 2 to 4, and leaving numbers as they are skips page 6.
 * A page that needs a choice keeps Continue disabled until it is made. The choices stay in the
 * window until Finish on page 10 writes them to the current location; leaving earlier saves
 * nothing. A test that expects a sheet or a modal window sets up its driver first, because opening
 * one blocks the caller.
 */
#include "SetupWindowFixture.h"
#include "dialing/LocationPort.h"

#include "shell/CountryDialRuleReader.h"
#include "shell/FocusedMenuTargets.h"
#include "shell/Menu.h"
#include "shell/ProjectResources.h"
#include "support/FixedScreenAreas.h"
#include "support/SerialByIdFolder.h"
#include "support/ScreenReaderToggle.h"
#include "support/SimulatedModem.h"
#include "toolkit/MiddleElidedPopup.h"

#include <QKeyEvent>
#include <QMenuBar>

namespace {

TEST_F(SetupWindow, OpensOnTheIntroductionWithTheLayoutsChoices)
{
    Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Telvanta Setup Assistant");
    EXPECT_EQ(window->size().width(), 649);
    // The layout is 430 high, and the menu bar inside the window adds its own height, which
    // depends on the style.
    EXPECT_EQ(window->size().height(), 430 + window->MenuBar->sizeHint().height());
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->isModal());

    EXPECT_EQ(window->Page(), 0);
    EXPECT_EQ(window->titlePanel->currentIndex(), 0);
    EXPECT_EQ(window->ContinueBTN->text(), "Continue");
    EXPECT_TRUE(ContinueEnabled());
    EXPECT_EQ(window->GoBackBTN->text(), "Go back");
    EXPECT_FALSE(window->GoBackBTN->isEnabled());
    EXPECT_EQ(window->ContinueBTN->geometry(), QRect(528, 391, 94, 20));
    EXPECT_EQ(window->GoBackBTN->geometry(), QRect(422, 391, 94, 20));
    EXPECT_EQ(window->Canvas2->geometry(), QRect(-41, 58, 308, 308));
    EXPECT_EQ(window->Canvas1->geometry(), QRect(174, 36, 448, 343));
    EXPECT_EQ(window->mainPanel->geometry(), window->Canvas1->geometry());
    EXPECT_EQ(window->titlePanel->geometry(), QRect(174, 4, 448, 31));
    EXPECT_FALSE(window->closeConfirmed);
    EXPECT_FALSE(window->WarnOnQuit());

    const QStringList titles = {"Introduction", "Dialing mode", "Modem port", "Modem type",
                                "Modem options", "Phone numbers handling", "De-prefix settings",
                                "Status menu", "Address Book Plug-In", "Version check", "Conclusion"};
    // The loop below indexes eleven titles, so a wrong count has to stop the test here.
    ASSERT_EQ(window->titlePanel->count(), 11);
    ASSERT_EQ(window->mainPanel->count(), 11);
    for (int page = 0; page < 11; ++page) {
        auto* title = qobject_cast<QLabel*>(window->titlePanel->widget(page));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), titles.at(page));
        EXPECT_TRUE(title->font().bold());
    }

    // No choice but the layout's: the status-menu boxes and the automatic update check.
    for (SetupRadioPair* pair : {window->DialTypeRDO, window->mobileRDO, window->ClassRDO,
                                 window->BlindDialRDO, window->deprefixRDO}) {
        SCOPED_TRACE(pair->objectName().toStdString());
        // -1 stands for no button chosen, which is what keeps Continue disabled on these pages.
        EXPECT_EQ(pair->Selected(), -1);
    }
    // Button 0 is the automatic check, button 1 the manual one.
    EXPECT_EQ(window->updatesCHK->Selected(), 0);
    EXPECT_EQ(window->portPOP->currentIndex(), -1);
    EXPECT_EQ(window->SettingsListPOP->currentIndex(), -1);
    EXPECT_TRUE(window->showMenuCHK->isChecked());
    EXPECT_FALSE(window->alphaMenuCHK->isChecked());
    EXPECT_FALSE(window->menuActionDialCHK->isChecked());
    EXPECT_TRUE(window->menuActionShowCHK->isChecked());
    EXPECT_FALSE(window->menuActionClipCHK->isChecked());

    // The pages' texts, spelt right, as plain text.
    auto* text2 = window->findChild<QLabel*>("StaticText2");
    ASSERT_NE(text2, nullptr);
    EXPECT_TRUE(text2->text().contains("\n\nThis Assistant will guide you through the basic setup"));
    auto* text9 = window->findChild<QLabel*>("StaticText9");
    ASSERT_NE(text9, nullptr);
    EXPECT_TRUE(text9->text().startsWith("All mobile phones, as opposed to standard phone lines, always accept"));
    EXPECT_EQ(text9->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->findChild<QLabel*>("StaticText13")->text(), "My International Country Code is: +");

    // On page 3 the standard modem (index 1) stands above the mobile phone (index 0).
    EXPECT_LT(window->mobileRDO->Button(1)->y(), window->mobileRDO->Button(0)->y());
}

TEST_F(SetupWindow, OpensWithItsFrameOnAShortScreenAndCentredOnALargeOne)
{
    const struct {
        const char* what;
        // In scaled units: 1366 by 768 at one and a half times leaves 910 by 512. The third area
        // starts at y 24 and is 420 high, less than the window's 430 plus menu bar.
        QRect area;
    } cases[] = {
        {"800 by 600", {0, 0, 800, 600}},
        {"1366 by 768 at one and a half times", {0, 0, 910, 512}},
        {"shorter than the window", {0, 24, 1024, 420}},
        {"a large screen", {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be in place before Open, since the window is placed on the screen as it opens.
        ScopedScreenAreas screens({c.area});
        ExpectCentredWithItsTitleBarOn(Open()->frameGeometry(), c.area);
        window->closeConfirmed = true;
        window->close();
        // Carries out pending deferred deletes now, with no event loop running, so that a window
        // closed in this round does not linger into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Qt makes radio buttons under one parent exclude each other unless they are grouped, so pairs
// without groups of their own would clear one another's choices.
TEST_F(SetupWindow, EachRadioPairIsAGroupOfItsOwn)
{
    Open();
    window->ClassRDO->SetValue(0, true);
    window->BlindDialRDO->SetValue(1, true);
    window->deprefixRDO->SetValue(0, true);
    EXPECT_EQ(window->ClassRDO->Selected(), 0);
    EXPECT_EQ(window->BlindDialRDO->Selected(), 1);
    window->ClassRDO->SetValue(1, true);
    EXPECT_EQ(window->ClassRDO->Selected(), 1);
    EXPECT_FALSE(window->ClassRDO->Value(0));
    EXPECT_EQ(window->BlindDialRDO->Selected(), 1) << "a choice in one pair leaves the other";
    EXPECT_EQ(window->deprefixRDO->Selected(), 0);
}

TEST_F(SetupWindow, TheStandardModemRouteClickedThroughWritesTheLocation)
{
    Open();
    // A value in a field that no page shows, read again after the finish.
    Preferences::CurrentLocation().PulseDialing = true;

    Continue();
    EXPECT_EQ(window->Page(), 1);
    EXPECT_FALSE(ContinueEnabled());
    EXPECT_TRUE(window->GoBackBTN->isEnabled());
    Click(window->DialTypeRDO->Button(0));
    EXPECT_TRUE(ContinueEnabled());
    Continue();
    EXPECT_TRUE(window->WarnOnQuit());

    EXPECT_EQ(window->Page(), 2);
    EXPECT_FALSE(ContinueEnabled());
    // The rows before firstOwnRow come from the catalog, the test's own ports follow. The path is
    // checked here because the summary and the written location are compared with it later.
    ASSERT_EQ(window->portPOP->itemText(firstOwnRow + 1), "/tmp/telvanta-setup-b");
    // Every port by the name the catalog gives it, as Preferences lists it.
    for (int row = 0; row < firstOwnRow; ++row)
        EXPECT_EQ(window->portPOP->itemText(row), SerialPortCatalog::At(row)->name);
    // Set from code, without a click: the page enables Continue on the change of row itself.
    window->portPOP->setCurrentIndex(firstOwnRow + 1);
    EXPECT_TRUE(ContinueEnabled());
    Continue();

    EXPECT_EQ(window->Page(), 3);
    EXPECT_FALSE(ContinueEnabled());
    // Button 1 is the standard modem and button 0 the mobile phone, so this ends as isMobile
    // false.
    Click(window->mobileRDO->Button(1));
    Continue();

    EXPECT_EQ(window->Page(), 4);
    // Button 1 is the W-Class modem, which the finish writes as NoCallTone true. Button 0 of the
    // other pair waits for the dial tone and becomes WaitDialTone true.
    Click(window->ClassRDO->Button(1));
    EXPECT_FALSE(ContinueEnabled()) << "both pairs are needed";
    Click(window->BlindDialRDO->Button(0));
    EXPECT_TRUE(ContinueEnabled());
    Continue();

    EXPECT_EQ(window->Page(), 5);
    EXPECT_FALSE(ContinueEnabled());
    Click(window->deprefixRDO->Button(0));
    Continue();

    EXPECT_EQ(window->Page(), 6);
    EXPECT_FALSE(ContinueEnabled());
    Choose(window->SettingsListPOP, 0);
    EXPECT_TRUE(ContinueEnabled()) << "\"Custom\" is a choice";
    QTest::keyClicks(window->IntCodeEDT, "39");
    QTest::keyClicks(window->IntChangeEDT, "00");
    QTest::keyClicks(window->LocalAddEDT, "0");
    // The space separates two codes, written as the list "89" and "2". Neither begins with the
    // prefix "0" typed just before, so the field takes both.
    QTest::keyClicks(window->LocalCodeEDT, "89 2");
    Continue();

    EXPECT_EQ(window->Page(), 7);
    EXPECT_TRUE(ContinueEnabled());
    Click(window->alphaMenuCHK);
    Continue();
    EXPECT_EQ(window->Page(), 8);
    EXPECT_TRUE(ContinueEnabled());
    Continue();
    EXPECT_EQ(window->Page(), 9);
    EXPECT_TRUE(ContinueEnabled());
    // Button 1 is the manual check and ends as AutoCheckSWUpdates false.
    Click(window->updatesCHK->Button(1));
    Continue();

    EXPECT_EQ(window->Page(), 10);
    EXPECT_EQ(window->titlePanel->currentIndex(), 10);
    EXPECT_EQ(window->ContinueBTN->text(), "Finish");
    EXPECT_TRUE(window->finalConfTXT->Summary().startsWith(
        QString::fromUtf8("\u2022 Dial using a modem connected to the /tmp/telvanta-setup-b port.\r")));
    // The text on the page has to equal one built afresh from the same choices.
    EXPECT_EQ(window->finalConfTXT->Summary(), window->Resume());
    EXPECT_FALSE(QFile::exists(PreferencesDomain::FilePath())) << "the pages change no setting";
    EXPECT_EQ(Preferences::CurrentLocation().modemPort, 0);

    Continue();
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(alerts->requests.isEmpty()) << "Finish closes without asking";
    EXPECT_EQ(SetupWD::Instance(), nullptr);
    const Location& location = Preferences::CurrentLocation();
    // The stored number is the pop-up's row plus 2: row firstOwnRow + 1 was chosen, so firstOwnRow
    // + 3 is written.
    EXPECT_EQ(location.modemPort, firstOwnRow + 3);
    EXPECT_FALSE(location.isMobile);
    EXPECT_TRUE(location.NoCallTone);
    EXPECT_TRUE(location.WaitDialTone);
    EXPECT_TRUE(location.Deprefix);
    EXPECT_EQ(location.SettingsIndex, 0);
    EXPECT_EQ(location.IntlCode, "39");
    EXPECT_EQ(location.IntlChangePrefix, "00");
    EXPECT_EQ(location.LocalAddPrefix, "0");
    EXPECT_EQ(location.LocalCodes, QStringList({"89", "2"}));
    EXPECT_TRUE(location.AlphaMenu);
    EXPECT_FALSE(location.AutoCheckSWUpdates);
    EXPECT_TRUE(location.PulseDialing) << "fields the assistant has no page for stay";
    // Reads the stored number the other way round: it has to lead back to the device that was
    // chosen on page 2.
    ASSERT_TRUE(Globals::LocationPort(Preferences::CurrentLocation()).has_value());
    EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation())->systemLocation, "/tmp/telvanta-setup-b");
    EXPECT_TRUE(QFile::exists(PreferencesDomain::FilePath()));
}

// The port page offers a port whose device has a stable name by that name, which the
// finish keeps.
// A screen reader's "Toggle" selects a radio button without a click: the page takes that
// choice as it takes a click, and the route follows it.
TEST_F(SetupWindow, AChoiceToggledByAScreenReaderEnablesContinue)
{
    Open();
    Continue();
    const struct {
        int page;
        std::vector<QRadioButton*> choices;
    } steps[] = {
        {1, {window->DialTypeRDO->Button(0)}},
        {3, {window->mobileRDO->Button(1)}},
        {4, {window->ClassRDO->Button(0), window->BlindDialRDO->Button(1)}},
        {5, {window->deprefixRDO->Button(1)}},
        {7, {}},
        {8, {}},
        {9, {window->updatesCHK->Button(1)}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.page);
        // Page 2 has a pop-up instead of radio buttons, so it is missing from the steps and is
        // passed here between pages 1 and 3.
        if (window->Page() == 2) {
            window->portPOP->setCurrentIndex(firstOwnRow);
            Continue();
        }
        ASSERT_EQ(window->Page(), step.page);
        for (QRadioButton* choice : step.choices) {
            // Checked before each toggle. On page 4 this also shows that the first of its two
            // pairs is not enough: Continue is still disabled when the second one's turn comes.
            EXPECT_EQ(ContinueEnabled(), step.page == 9) << "only the version check has a choice made";
            ToggleAsAScreenReaderDoes(choice);
            EXPECT_TRUE(choice->isChecked());
        }
        EXPECT_TRUE(ContinueEnabled());
        Continue();
    }
    EXPECT_EQ(window->Page(), 10);
    Continue();
    EXPECT_TRUE(Gone());
    const Location& location = Preferences::CurrentLocation();
    EXPECT_FALSE(location.isMobile);
    EXPECT_FALSE(location.WaitDialTone) << "blind dialling, as toggled";
    EXPECT_FALSE(location.AutoCheckSWUpdates);
}

TEST_F(SetupWindow, APortWithAStableNameIsOfferedByIt)
{
    SimulatedModem modem;
    SerialByIdFolder byId;
    const QString stable = byId.Link("usb-Acme_Voice_Modem_0042-if00", modem.PortPath());
    // The list is separated by colons, so the modem is the second port and lands in row
    // firstOwnRow + 1. It is set before Open so that the pop-up is filled from it.
    qputenv("TELVANTA_SERIAL_PORTS", "/tmp/telvanta-setup-a:" + modem.PortPath().toLocal8Bit());
    Open();
    Continue();
    Click(window->DialTypeRDO->Button(0));
    Continue();
    ASSERT_EQ(window->Page(), 2);
    ASSERT_EQ(window->portPOP->count(), firstOwnRow + 2);
    // The port was listed by its device path, but the row shows the link that points to it.
    EXPECT_EQ(window->portPOP->itemText(firstOwnRow + 1), stable);
    window->portPOP->setCurrentIndex(firstOwnRow + 1);
    // Too long for the pop-up: cut in the middle, whole in the tool tip.
    const auto* popup = qobject_cast<const MiddleElidedPopup*>(window->portPOP);
    ASSERT_NE(popup, nullptr);
    // U+2026 is the ellipsis that stands where the middle was cut out.
    EXPECT_TRUE(popup->ShownText().contains(QChar(0x2026)));
    EXPECT_LT(popup->fontMetrics().horizontalAdvance(popup->ShownText()), popup->width());
    EXPECT_EQ(popup->toolTip(), stable);
    EXPECT_EQ(popup->accessibleDescription(), stable);
    // The summary takes the whole name, not the shortened one that the pop-up draws.
    EXPECT_TRUE(window->Resume().startsWith(
        QString::fromUtf8("\u2022 Dial using a modem connected to the %1 port.\r").arg(stable)));
}

TEST_F(SetupWindow, GoBackRetracesTheSpeakerRouteAndTheSummaryFollowsTheChoices)
{
    Open();
    Continue();
    Click(window->DialTypeRDO->Button(0));
    Continue();
    // A port is chosen and page 3 reached before the change to the speaker, so there are modem
    // choices left over that the later route and summary have to ignore.
    window->portPOP->setCurrentIndex(firstOwnRow);
    Continue();
    GoBack();
    GoBack();
    EXPECT_EQ(window->Page(), 1);
    EXPECT_TRUE(ContinueEnabled());
    Click(window->DialTypeRDO->Button(1));
    Continue();
    EXPECT_EQ(window->Page(), 5) << "the speaker skips the modem pages";
    // Going back follows the route of the present choice: from page 5 to 1, not through the modem
    // pages visited earlier.
    GoBack();
    EXPECT_EQ(window->Page(), 1);
    Continue();
    Click(window->deprefixRDO->Button(1));
    Continue();
    EXPECT_EQ(window->Page(), 7);
    GoBack();
    EXPECT_EQ(window->Page(), 5);
    EXPECT_TRUE(ContinueEnabled());
    for (int page : {7, 8, 9, 10}) {
        Continue();
        EXPECT_EQ(window->Page(), page);
    }
    EXPECT_TRUE(window->finalConfTXT->Summary().startsWith(
        QString::fromUtf8("\u2022 Use the computer speaker to dialing.\r")));

    GoBack();
    EXPECT_EQ(window->ContinueBTN->text(), "Continue");
    // Clicked while page 9 is showing. One Continue then arrives at page 10 again, where the
    // summary has to be built anew to carry the change.
    Click(window->showMenuCHK);
    Continue();
    EXPECT_EQ(window->ContinueBTN->text(), "Finish");
    EXPECT_TRUE(window->finalConfTXT->Summary().contains("Do not show the Telvanta menu in the menu bar"));

    // The same route backwards: no page 6, as de-prefixing is off, and no pages 2 to 4, as the
    // speaker dials.
    for (int page : {9, 8, 7, 5, 1, 0}) {
        GoBack();
        EXPECT_EQ(window->Page(), page);
    }
    EXPECT_FALSE(window->GoBackBTN->isEnabled());
    EXPECT_TRUE(window->WarnOnQuit()) << "stays set after going back";
}

TEST_F(SetupWindow, ReturnPressesContinueOnlyAndEscapeAsksToCloseAsTheCloseBoxDoes)
{
    Open();
    Continue();
    Click(window->DialTypeRDO->Button(1));
    // Qt lets a focused push button in a dialog take Return for itself, which would go back a page
    // here.
    window->GoBackBTN->setFocus();
    QTest::keyClick(window->GoBackBTN, Qt::Key_Return);
    EXPECT_EQ(window->Page(), 5) << "Return pressed Continue, not the focused Go back";
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(window->Page(), 5) << "Continue is disabled until a choice is made";

    auto cancel = AnswerSheet("PushButton2");
    // The key goes to a control on the page, so Escape has to work wherever the focus is, not just
    // on the window.
    QTest::keyClick(window->deprefixRDO->Button(0), Qt::Key_Escape);
    EXPECT_TRUE(cancel->acted()) << "past the dialing mode, leaving asks first";
    EXPECT_FALSE(Gone());
    EXPECT_EQ(window->Page(), 5);
    // The question is a sheet of its own and does not pass through the alerts.
    EXPECT_TRUE(alerts->requests.isEmpty());
    auto ok = AnswerSheet("PushButton1");
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(ok->acted());
    EXPECT_TRUE(Gone());

    // A new window, which has not been past the dialing mode, so the question asked of the last
    // one does not carry over.
    Open();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(Gone()) << "on the first page it closes without a question";
}

// The rule behind the steps: a page whose choice is still open gives the focus to its first
// control, a page that can be left gives it to Continue. The keyboard alone can then run through
// the assistant.
TEST_F(SetupWindow, APageChangeLeavesTheFocusOnContinueOrOnThePagesFirstControl)
{
    Open();
    QApplication::setActiveWindow(window);
    // Without an active window there is no focus widget, and the key presses below would have no
    // target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Looks up the focus at each press, so the keys follow it from page to page as a user's would.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    window->ContinueBTN->setFocus();
    press(Qt::Key_Space);
    ASSERT_EQ(window->Page(), 1);
    EXPECT_EQ(QApplication::focusWidget(), window->DialTypeRDO->Button(0))
        << "the dialing mode is still to choose";
    press(Qt::Key_Space);
    EXPECT_TRUE(window->DialTypeRDO->Button(0)->isChecked()) << "Space makes the choice";
    press(Qt::Key_Return);
    ASSERT_EQ(window->Page(), 2) << "and Return goes on";
    EXPECT_EQ(QApplication::focusWidget(), window->portPOP) << "the port is still to choose";
    Choose(window->portPOP, firstOwnRow);
    ASSERT_TRUE(ContinueEnabled());
    press(Qt::Key_Return);
    ASSERT_EQ(window->Page(), 3);
    // Button 1 comes first because it stands above button 0 on this page; the order on screen
    // counts, not the index.
    EXPECT_EQ(QApplication::focusWidget(), window->mobileRDO->Button(1)) << "the upper button";

    // The port is already chosen on the way back, so the page is complete and the focus goes to
    // Continue, not to the pop-up.
    GoBack();
    ASSERT_EQ(window->Page(), 2);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->ContinueBTN));
    GoBack();
    GoBack();
    ASSERT_EQ(window->Page(), 0);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->ContinueBTN))
        << "not the Go back button that has just been disabled";
}

TEST_F(SetupWindow, TheCountryPopUpNumbersTheTableAfterCustomAndASeparator)
{
    const QList<CountryDialRule> rules = CountryDialRuleReader::Read(ProjectResources::CountryDialRules());
    ASSERT_GE(rules.size(), 2) << "the bundle's table";
    Open();
    QComboBox* pop = window->SettingsListPOP;
    // "Custom" is row 0 and the separator row 1, so country k of the table stands in row 2 + k.
    // With five countries the last has k 4, row 6, and the pop-up counts 7 rows.
    ASSERT_EQ(pop->count(), 2 + rules.size());
    EXPECT_EQ(pop->itemText(0), "Custom");
    EXPECT_FALSE(pop->model()->index(1, 0).flags() & Qt::ItemIsEnabled) << "row 1 is the separator";
    EXPECT_EQ(pop->itemText(2), rules.first().name);
    EXPECT_EQ(pop->itemText(pop->count() - 1), rules.last().name);

    QTest::keyClicks(window->IntCodeEDT, "1");
    window->LocalCodeEDT->setText("89");
    const qsizetype k = rules.size() - 1;
    Choose(pop, int(2 + k));
    EXPECT_EQ(window->IntCodeEDT->text(), rules.at(k).countryCode) << "a country replaces typed values";
    EXPECT_EQ(window->IntChangeEDT->text(), rules.at(k).internationalPrefix);
    EXPECT_EQ(window->LocalAddEDT->text(), rules.at(k).nationalPrefix);
    EXPECT_EQ(window->LocalCodeEDT->text(), "89") << "the area codes stay";

    Choose(pop, 0);
    EXPECT_EQ(window->IntCodeEDT->text(), rules.at(k).countryCode) << "\"Custom\" keeps the values";
    // The row is what tells "Custom" from a country, since the fields still hold that country's
    // values.
    EXPECT_EQ(window->Choices().CountryRow, 0);
}

TEST_F(SetupWindow, AnAreaCodeCannotBeginWithTheNationalPrefix)
{
    Open();
    window->LocalAddEDT->setText("0");
    // The prefix is "0", so a 0 as first character is refused: the field stays empty, with one
    // beep and one alert.
    QTest::keyClicks(window->LocalCodeEDT, "0");
    EXPECT_EQ(window->LocalCodeEDT->text(), "");
    EXPECT_EQ(beep.Count(), 1);
    ASSERT_EQ(alerts->requests.size(), 1);
    const Alerts::Request& alert = alerts->requests.first();
    EXPECT_EQ(alert.alertType, 0);
    EXPECT_EQ(alert.error, "Your local area codes can't start with this digit.");
    EXPECT_EQ(alert.explanation,
              "Please type a local dial code without prefix for local calls outside your area.");
    EXPECT_EQ(alert.defaultText.text, "OK");
    EXPECT_EQ(alert.cancelText.kind, Alerts::ButtonText::None);
    EXPECT_FALSE(alert.helpButton);
    EXPECT_EQ(alert.position, 0) << "where the system places alerts";

    // The 0 in "890" stands inside a code and is taken. The 0 after the space would begin a new
    // code and is refused with the second alert, and the 1 then follows the space, which leaves
    // "890 1".
    QTest::keyClicks(window->LocalCodeEDT, "890 01");
    EXPECT_EQ(window->LocalCodeEDT->text(), "890 1");
    EXPECT_EQ(alerts->requests.size(), 2);
    QTest::keyClicks(window->LocalCodeEDT, "x");
    EXPECT_EQ(alerts->requests.size(), 2) << "the field's own filter refuses x with a beep only";
    // One beep for each refused key: the two zeros and the x.
    EXPECT_EQ(beep.Count(), 3);
}

TEST_F(SetupWindow, ThePlugInPageReportsEachInstallation)
{
    Open();
    // The answers are used in order: the first installation fails, the second succeeds. A failure
    // leaves the button enabled for another try, a success disables it.
    installAnswers = {false, true};
    Click(window->PushButton1);
    EXPECT_EQ(window->StaticText41->text(), "An error occurred during the Plug-In installation.");
    EXPECT_TRUE(window->PushButton1->isEnabled());
    Click(window->PushButton1);
    EXPECT_EQ(window->StaticText41->text(), "The Plug-In was successfully installed.");
    EXPECT_FALSE(window->PushButton1->isEnabled());
    EXPECT_EQ(installs, 2);
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(SetupWindow, TheMenusShowTheOneOpenAssistant)
{
    Open();
    Continue();
    Click(window->DialTypeRDO->Button(1));
    // Puts the saved services back before the assistant installs its own, so that the call below
    // runs what InstallServices has set.
    SubsystemServices::Current() = saved;
    SetupWD::InstallServices();
    SubsystemServices::Current().ShowSetupAssistant();
    EXPECT_EQ(SetupWD::Instance(), window.data());
    EXPECT_EQ(window->Page(), 1);
    EXPECT_EQ(window->DialTypeRDO->Selected(), 1);

    window->close(); // on page 1, from the menus: no question
    EXPECT_TRUE(Gone());
    SubsystemServices::Current().ShowSetupAssistant();
    // The service opened this window, not the fixture's Open, so the test has to fetch it before
    // it can look at it.
    window = SetupWD::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Page(), 0);
    EXPECT_EQ(window->DialTypeRDO->Selected(), -1) << "a new window starts from the layout";
}

TEST_F(SetupWindow, LeavingEarlyAsksOnlyPastTheDialingModeOrAtTheFirstLaunch)
{
    struct Case {
        const char* name;
        bool firstRun;
        bool pastPage1;
        bool asks;
    };
    const QList<Case> cases = {
        {"from the menus on page 0", false, false, false},
        {"from the menus, past page 1 and back", false, true, true},
        {"first launch on page 0", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Open, so that the assistant runs its whole life with the mark of this case.
        AppGlobals::isFirstRun = c.firstRun;
        Open();
        if (c.pastPage1) {
            Continue();
            Click(window->DialTypeRDO->Button(1));
            Continue();
            // From page 5 back to 1 and then to 0. The page is again the first, but the dialing
            // mode was passed once, and that is enough for the question.
            GoBack();
            GoBack();
        }
        const qint32 page = window->Page();
        if (c.asks) {
            auto cancel = AnswerSheet("PushButton2");
            window->close();
            EXPECT_TRUE(cancel->acted());
            EXPECT_FALSE(Gone()) << "Cancel keeps the assistant";
            EXPECT_EQ(window->Page(), page);
            // Were the mark left set by Cancel, the next close would go through without asking.
            EXPECT_FALSE(window->closeConfirmed);
            auto ok = AnswerSheet("PushButton1");
            window->close();
            EXPECT_TRUE(ok->acted()) << "a later close asks again";
        } else {
            window->close();
        }
        EXPECT_TRUE(Gone());
        EXPECT_FALSE(QFile::exists(PreferencesDomain::FilePath())) << "nothing is saved";
        EXPECT_EQ(Preferences::CurrentLocation().modemPort, 0);
    }
}

TEST_F(SetupWindow, TheSheetShowsItsQuestionOnTheAssistant)
{
    Open();
    Continue();
    Click(window->DialTypeRDO->Button(0));
    Continue();
    QPointer<SetupConfirmQuitWD> seen;
    // The checks run while the sheet is open and its caller waits, so the sheet can be examined as
    // the user sees it.
    ModalDriver driver([&](QWidget* modal) {
        seen = qobject_cast<SetupConfirmQuitWD*>(modal);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->parentWidget(), window.data());
        auto* bar = seen->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr) << "the shared menu bar";
        EXPECT_EQ(seen->size(), QSize(421, 137 + bar->sizeHint().height()));
        EXPECT_EQ(seen->PushButton1->geometry(), QRect(319, 97, 82, 20));
        EXPECT_EQ(seen->Canvas1->geometry(), QRect(25, 14, 64, 64));
        EXPECT_EQ(seen->StaticText1->text(), "Are you sure you want to abort the Setup Assistant?");
        EXPECT_EQ(seen->StaticText2->text(),
                  "You will have to run the Setup Assistant again from the beginning if you abort now.");
        EXPECT_EQ(seen->PushButton1->text(), "OK");
        EXPECT_TRUE(seen->PushButton1->isDefault());
        EXPECT_EQ(seen->PushButton2->text(), "Cancel");
        EXPECT_EQ(SetupConfirmQuitWD::Instance(), seen.data());
        // Ends the sheet. Without it the Dispatch below would not return.
        QTest::keyClick(seen, Qt::Key_Escape);
    });
    // The File menu's Close Window goes the same way as the close box.
    Menu::Shared().SetTargetLookup(FocusedMenuTargets::Find);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // The menu command finds its target through the focus, so the assistant needs to be active
    // with the focus on one of its controls.
    window->portPOP->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(Menu::Shared().Dispatch("FileCloseWindow"));
    EXPECT_TRUE(driver.acted());
    EXPECT_FALSE(Gone()) << "Escape in the sheet answers Cancel";
    EXPECT_EQ(window->Page(), 2);

    // A close that is part of the program's quit meets the same rule as the close box.
    auto ok = AnswerSheet("PushButton1");
    // False means that the close is not cancelled: OK in the sheet lets the quit go on.
    EXPECT_FALSE(window->Event_CancelClose(true));
    EXPECT_TRUE(ok->acted());
}

TEST_F(SetupWindow, TheFirstLaunchWaitsForTheAssistantAndGoesOn)
{
    AppGlobals::isFirstRun = true;
    SetupWD::InstallServices();
    bool wasModal = false;
    // The modal call below returns once the assistant has closed, so the whole route has to be
    // clicked through from inside this driver.
    ModalDriver driver([&](QWidget* modal) {
        window = qobject_cast<SetupWD*>(modal);
        ASSERT_NE(window, nullptr);
        wasModal = window->isModal();
        Continue();
        Click(window->DialTypeRDO->Button(1));
        Continue();
        Click(window->deprefixRDO->Button(1));
        // The counter only makes four steps and is not the page shown: from page 5 they lead to 7,
        // 8, 9 and 10, as page 6 is skipped.
        for (int page = 5; page < 9; ++page)
            Continue();
        ASSERT_EQ(window->Page(), 10);
        // This one is Finish. It closes the window, writes the preferences and lets the waiting
        // call return.
        Continue();
    });
    SubsystemServices::Current().ShowSetupAssistantModal();
    EXPECT_TRUE(driver.acted());
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(AppGlobals::isFirstRun) << "the start-up clears the mark itself";
    EXPECT_TRUE(QFile::exists(PreferencesDomain::FilePath()));
    EXPECT_TRUE(alerts->requests.isEmpty());
}

} // namespace
