/*
 * Runs the setup assistant as one window. The pages are built up front in a stacked widget, with a
 * second stack for their titles, and the controls themselves hold the answers until the finish.
 * Continue and Go back read the controls into a fresh SetupChoices, ask SetupPageFlow for the page
 * to show and turn both stacks together. Reaching the last page writes the summary, and Finish
 * hands the choices to SetupFinish and closes. Closing and quitting both ask Event_CancelClose,
 * which goes by warnOnQuit, closeConfirmed and the first-run flag.
 */
#include "setup/SetupWD.h"

#include "app/MainApp.h"
#include "platform/serial/SerialPortCatalog.h"
#include "platform/sound/SystemBeep.h"
#include "platform/windows/WindowPlacement.h"
#include "settings/Preferences.h"
#include "setup/SetupAreaCodeRule.h"
#include "setup/SetupConfirmQuitWD.h"
#include "setup/SetupFinish.h"
#include "setup/SetupPageFlow.h"
#include "setup/SetupRadioPair.h"
#include "setup/SetupResume.h"
#include "setup/SetupSummaryText.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/CountryDialRuleReader.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "shell/ProjectResources.h"
#include "shell/SubsystemServices.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/AreaCodesLimitedField.h"
#include "toolkit/ChoicePopup.h"
#include "toolkit/MiddleElidedPopup.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/SystemFonts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <algorithm>

namespace {

// Set by the constructor and emptied when the window goes, so Show and ShowModal find an open
// assistant instead of building a second one.
QPointer<SetupWD> openWindow;

// The card, in window points, and the page column on it (card coordinates).
const QRect CardRect(174, 36, 448, 343);
constexpr int TextLeft = 21;
constexpr int TextWidth = 410;
constexpr int ControlLeft = 52;
// 410 - (52 - 21) = 379, so the indented controls end at the same right edge as the texts, 431.
constexpr int ControlWidth = TextWidth - (ControlLeft - TextLeft);
// 36 is the top of CardRect: a height of 58 in the window is 22 on the card.
constexpr int FirstTop = 58 - 36;
constexpr int RowHeight = 22;
constexpr int BottomMargin = 8;

// Joins a country's three codes into one item data string. SettingsListPOP_Open writes them and
// SettingsListPOP_Change splits them, so both must keep the same order.
const QChar TagSeparator(9);

// The card is drawn in the palette's Base colour and what stands on it without a face of
// its own draws its texts in the matching Text colour, whichever palette the desktop
// sets, so that the pair that the palette made to be read together meets on the card.
void TextOnCard(QWidget* widget)
{
    // The Disabled group is left as it is, so that a disabled control still looks different from
    // an enabled one.
    QPalette colours = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = colours.color(group, QPalette::Text);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            colours.setColor(group, role, text);
    }
    widget->setPalette(colours);
}

// The column of the pages, in card coordinates grown for the window's font (FontGrowth):
// controls are laid out from top to bottom, and each placement moves the top down.
struct PageColumn {
    explicit PageColumn(double growth) : growth(growth) {}

    double growth;
    // Where the next control goes, in points that are already grown. The lengths passed to the
    // methods are not: each goes through G once, and top itself must not go through it again.
    int top = 0;
    // The lowest that a control of any page reaches, with the margin a page keeps below.
    int deepest = 0;

    int G(int length) const { return FontGrowth::Grown(length, growth); }

    void Down(int length) { top += G(length); }

    // bottom comes in grown, the margin is grown here. At the usual font, a control that ends at
    // 340 asks for 348 and so makes the card taller than its usual 343.
    void Reaches(int bottom) { deepest = std::max(deepest, bottom + G(BottomMargin)); }

    // A new page of the panel; its controls start at the top of the card.
    QWidget* NewPage(QStackedWidget* panel)
    {
        auto* page = new QWidget;
        // The stack takes ownership of the page and gives it the next index. ShowPage uses page
        // numbers as indexes, so pages must be created in the order of SetupPageFlow::Page.
        panel->addWidget(page);
        top = G(FirstTop);
        return page;
    }

    // Places a wrapped text across the whole text column. Its height follows from the wrapping at
    // the grown width, so a longer text or a larger font pushes what follows further down. Reaches
    // is told before the gap is added, so the space after a page's last text does not deepen the
    // card.
    QLabel* Text(QWidget* page, const char* name, const QString& text, const QFont& font, int gapAfter = 10)
    {
        QLabel* label = FixedControls::WrappedLabel(page, name, {}, text, font);
        const int height = label->heightForWidth(G(TextWidth));
        label->setGeometry(G(TextLeft), top, G(TextWidth), height);
        top += height;
        Reaches(top);
        Down(gapAfter);
        return label;
    }

    // Takes one row of the indented column and moves on. On a new page at the usual font, a first
    // control stands at 22 and the next one at 22 + 22 + 2 = 46.
    void Control(QWidget* control, int gapAfter = 2)
    {
        control->setGeometry(G(ControlLeft), top, G(ControlWidth), G(RowHeight));
        Reaches(top + G(RowHeight));
        Down(RowHeight + gapAfter);
    }

    // SetupRadioPair makes its buttons without captions or places; both are given here, one button
    // at a time, so a page may put index 1 above index 0.
    void Radio(QRadioButton* button, const QString& caption, int gapAfter = 2)
    {
        button->setText(caption);
        Control(button, gapAfter);
    }

    QCheckBox* Check(QWidget* page, const char* name, const QString& caption, bool ticked, int gapAfter = 2)
    {
        auto* box = new QCheckBox(caption, page);
        box->setObjectName(QLatin1StringView(name));
        box->setChecked(ticked);
        Control(box, gapAfter);
        return box;
    }

    // A one-line label, right-aligned, at the left of the field of its row.
    QLabel* Label(QWidget* page, const char* name, const QString& text, int width) const
    {
        // Leaves top alone, because the field of the same row is still to be placed.
        return FixedControls::Label(page, name, {G(TextLeft), top, G(width), G(RowHeight)}, text,
                                    Qt::AlignRight | Qt::AlignVCenter);
    }

    // Leaves top alone as Label does; the caller ends the row with Down. The field starts 6 points
    // after its label: a label width of 110 puts it at 21 + 110 + 6 = 137.
    void Field(QWidget* field, const char* name, int labelWidth, int width)
    {
        Reaches(top + G(RowHeight));
        field->setObjectName(QLatin1StringView(name));
        field->setGeometry(G(TextLeft + labelWidth + 6), top, G(width), G(RowHeight));
    }

    // A place of the column's font-grown points, at the top.
    QRect At(int left, int width, int height)
    {
        // Counts the place towards the page's depth without moving top, so a caller with something
        // to put below must call Down itself.
        Reaches(top + G(height));
        return {G(left), top, G(width), G(height)};
    }
};

} // namespace

// Null while no assistant is open.
SetupWD* SetupWD::Instance() { return openWindow; }

// Brings an open assistant forward with its page and answers as they are, or opens a new one
// without blocking the caller.
void SetupWD::Show()
{
    if (SetupWD* window = openWindow) {
        // show keeps a window's minimised state, so a minimised assistant has to be restored
        // first.
        if (window->isMinimized())
            window->showNormal();
        window->show();
        Globals::SelectWindow(window);
        return;
    }
    auto* window = new SetupWD;
    window->show();
    window->Event_Open();
}

void SetupWD::ShowModal()
{
    // Held by a QPointer because the window deletes itself on close: should it be gone after
    // Event_Open, exec is not called on a dead object. With exec, the call returns only when the
    // assistant has been closed.
    QPointer<SetupWD> window = openWindow ? openWindow.data() : new SetupWD;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->Event_Open();
    if (window)
        window->exec();
}

void SetupWD::InstallServices()
{
    // Registers both ways of opening the assistant, so that code reaching it through the services
    // needs no knowledge of this class. The callbacks capture nothing and look for the open window
    // anew at each call.
    SubsystemServices& services = SubsystemServices::Current();
    services.ShowSetupAssistantModal = [] { ShowModal(); };
    services.ShowSetupAssistant = [] { Show(); };
}

// With CustomizeWindowHint the title bar has just the buttons named here. There is no maximise
// button, since the frame has a fixed size.
SetupWD::SetupWD()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                    | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    openWindow = this;
    setObjectName(QStringLiteral("SetupWD"));
    // The window has no parent to delete it, and neither Show nor ShowModal does so; closing it is
    // what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Telvanta Setup Assistant"));
    CreateControls();
    AddMenuHandlers();
    // Escape asks to close, as the close box does.
    EscapeKey::Runs(*this, [this] { close(); });
    // Placed here rather than by the dialog's own centring, which lets a short screen's
    // top edge cut through the title bar.
    adjustSize();
    // Centring needs the final size, which adjustSize has just settled.
    WindowPlacement::Current().Centre(*this);
}

SetupWD::~SetupWD()
{
    // Emptied here already, because the QPointer would clear itself only in the base class's
    // destructor, and until then Instance would hand out a half-destroyed window. The test leaves
    // the entry alone if it belongs to another window.
    if (openWindow == this)
        openWindow = nullptr;
}

// Builds in order of dependence: the depth of the pages decides the card's height, the card
// decides where the buttons go, and the buttons decide the window's size. The frame therefore
// starts at its usual size and is corrected by ResizeFixed once the buttons are placed.
void SetupWD::CreateControls()
{
    // A larger font widens the card by as much as it widens the texts, so they wrap as at
    // the usual font; the card then reaches as far down as its deepest page, and the title
    // strip and the buttons are as tall as their texts. The picture keeps its place.
    growth = FontGrowth::Factor(font());
    QFont bold = font();
    bold.setBold(true);
    WindowMenuBar::FixedFrame frame = WindowMenuBar::InstallFixed(*this, QSize(649, 430));
    MenuBar = frame.menuBar;
    QWidget* content = frame.content;

    // Created before the card, so that it lies beneath it: siblings are stacked in the order of
    // their creation, and the card lets part of the picture show through.
    Canvas2 = FixedControls::Picture(content, "Canvas2", {-41, 58, 308, 308}, ProjectResources::SetupBG());

    Canvas1 = new QLabel(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));

    // Has the same rectangle as Canvas1 but is created after it, so the pages stand on top of the
    // card's picture.
    mainPanel = new QStackedWidget(content);
    mainPanel->setObjectName(QStringLiteral("mainPanel"));
    // Set on the panel before there are pages: they take the colours over from their parent when
    // they are added.
    TextOnCard(mainPanel);
    const int pagesHeight = CreatePages();
    // 31 is the least height. A bold font 20 high needs 27 and stays at 31, one 30 high makes the
    // strip 37.
    const int titleHeight = std::max(31, QFontMetrics(bold).height() + 7);
    // With the least title height the top is 4 + 31 + 1 = 36, the top of CardRect. A taller title
    // strip moves the card down by the difference.
    const QRect card(CardRect.left(), 4 + titleHeight + 1, FontGrowth::Grown(CardRect.width(), growth),
                     std::max(CardRect.height(), pagesHeight));
    Canvas1->setGeometry(card);
    // Paints a pixmap of the label's size, so the geometry has to be set first.
    Canvas1_Open();
    mainPanel->setGeometry(card);

    // Return presses Continue only, wherever the focus is.
    const QSize button(FontGrowth::Grown(94, growth), std::max(20, fontMetrics().height() + 6));
    // QRect's bottom is the last row inside the rectangle, so bottom + 1 is the first one below
    // the card, and 12 is the gap. The same holds for right in the lines that follow.
    const int buttonTop = card.bottom() + 1 + 12;
    ContinueBTN = FixedControls::Button(content, "ContinueBTN",
                                        {QPoint(card.right() + 1 - button.width(), buttonTop), button},
                                        QStringLiteral("Continue"));
    ContinueBTN->setDefault(true);
    connect(ContinueBTN, &QPushButton::clicked, this, &SetupWD::ContinueBTN_Action);
    GoBackBTN = FixedControls::Button(content, "GoBackBTN",
                                      {ContinueBTN->geometry().topLeft() - QPoint(12 + button.width(), 0), button},
                                      QStringLiteral("Go back"));
    // The first page has nothing before it. ContinueBTN_Action enables the button, and
    // GoBackBTN_Action disables it again on the return to the introduction.
    GoBackBTN->setEnabled(false);
    connect(GoBackBTN, &QPushButton::clicked, this, &SetupWD::GoBackBTN_Action);
    // At the usual font this gives back the starting size: 622 + 27 = 649 wide, and 391 + 20 + 19
    // = 430 high, the buttons standing at 36 + 343 + 12 = 391.
    WindowMenuBar::ResizeFixed(frame, QSize(card.right() + 1 + 27, buttonTop + button.height() + 19));

    titlePanel = new QStackedWidget(content);
    titlePanel->setObjectName(QStringLiteral("titlePanel"));
    titlePanel->setGeometry(card.left(), 4, card.width(), titleHeight);
    // In page order: ShowPage uses one index for both stacks, so a page added in CreatePages needs
    // its title at the same position here.
    const std::pair<const char*, const char*> titles[] = {
        {"StaticText22", "Introduction"},       {"StaticText1", "Dialing mode"},
        {"StaticText23", "Modem port"},         {"StaticText25", "Modem type"},
        {"StaticText34", "Modem options"},      {"StaticText26", "Phone numbers handling"},
        {"StaticText27", "De-prefix settings"}, {"StaticText28", "Status menu"},
        {"StaticText38", "Address Book Plug-In"}, {"StaticText31", "Version check"},
        {"StaticText33", "Conclusion"},
    };
    for (const auto& [name, title] : titles) {
        QLabel* label = FixedControls::Label(titlePanel, name, {}, QString::fromUtf8(title),
                                             Qt::AlignLeft | Qt::AlignVCenter, bold);
        // The title strip starts at the card's left edge, so the same indent lines the title up
        // with the texts on the card.
        label->setContentsMargins(FontGrowth::Grown(TextLeft, growth), 0, 0, 0);
        titlePanel->addWidget(label);
    }
    ShowPage(SetupPageFlow::Introduction);
}

// Creates the pages from first to last and returns the height that the deepest one needs, in grown
// points. It needs growth and mainPanel to be set. A control that starts with a value is connected
// only after it has been given that value, so that filling it is not taken for the user's choice.
int SetupWD::CreatePages()
{
    const QFont system = font();
    const QFont small = SystemFonts::Small(system);
    QFont bold = system;
    bold.setBold(true);
    QFont italic = system;
    italic.setItalic(true);
    // One column serves the whole panel: NewPage puts top back for each page, while deepest goes
    // on collecting the maximum.
    PageColumn column(growth);

    // 0 Introduction.
    QWidget* page = column.NewPage(mainPanel);
    column.Text(page, "StaticText2",
              QStringLiteral("Welcome to the Telvanta Setup Assistant.\n\nTelvanta can dial phone numbers "
                             "for you from your contacts in your Address Book.\n\nThis Assistant will "
                             "guide you through the basic setup and configuration of Telvanta for optimum "
                             "performance.\n\nAfter completing the basic setup you can configure additional "
                             "options using the Telvanta preferences.\n\nTo start the Setup Assistant, press "
                             "the \"Continue\" button."),
              system);

    // 1 Dialing mode.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText3",
              QStringLiteral("Telvanta can use your Address Book contacts to dial phone numbers.\n\nTo do "
                             "so, you need a modem or a mobile phone connected via Bluetooth, IrDA or "
                             "Serial.\n\nAlternatively you can use the speaker to play touch tones and then "
                             "dial numbers bring the phone closer to the speaker.\n\nPlease choose which "
                             "dialing mode you prefer:"),
              system);
    // The index of the selected button is the answer that Choices stores, here 0 for the modem and
    // 1 for the speaker. Nothing is preselected, so Continue waits for the user on this page.
    DialTypeRDO = new SetupRadioPair(QStringLiteral("DialTypeRDO"), page);
    column.Radio(DialTypeRDO->Button(0), QStringLiteral("Use a modem to dial."));
    column.Radio(DialTypeRDO->Button(1), QStringLiteral("Use the speaker to dial."), 12);
    column.Text(page, "StaticText6", QStringLiteral("This setting can be changed at anytime later."),
              system);
    connect(DialTypeRDO, &SetupRadioPair::Action, this, &SetupWD::DialTypeRDO_Action);

    // 2 Modem port.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText4",
              QStringLiteral("Below is a list of all the serial ports available to your computer.\n\nIf "
                             "your computer has an Internal Modem, then it's most likely named as "
                             "\"modem\".\n\nPort names containing the words \"Bluetooth\" or \"IrDA\" are "
                             "often associated with mobile phones.\n\nPlease choose the port to which your "
                             "modem is connected:"),
              system);
    QLabel* portLabel = column.Label(page, "StaticText7", QStringLiteral("Select port:"), 110);
    portPOP = new MiddleElidedPopup(page);
    column.Field(portPOP, "portPOP", 110, 214);
    // The buddy ties the label to the pop-up, from which assistive technology takes the pop-up's
    // name. The rows of the de-prefix page do the same.
    portLabel->setBuddy(portPOP);
    column.Down(RowHeight + 12);
    column.Text(page, "StaticText24",
              QStringLiteral("This setting can be changed in the preferences at anytime."), system);
    // Laid out whether or not it will be shown, so its room is part of the page's depth in either
    // case.
    noPortTXT = column.Text(page, "noPortTXT",
                            QStringLiteral("No serial port was found on this computer. Connect the modem or "
                                           "the phone and open the Setup Assistant again, or go back and "
                                           "choose to dial with the speaker."),
                            bold);
    // Must come after noPortTXT is created, since it shows or hides that text.
    portPOP_Open();
    connect(portPOP, &QComboBox::currentIndexChanged, this, &SetupWD::portPOP_Change);

    // 3 Modem type: the standard modem (index 1) stands above the mobile phone (index 0).
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText5",
              QStringLiteral("Mobile phone modems are slightly different from standard modems, and must "
                             "use a different mode.\n\nTo correctly configure Telvanta for your device, "
                             "please specify the type of modem you are about to use:"),
              system);
    mobileRDO = new SetupRadioPair(QStringLiteral("mobileRDO"), page);
    column.Radio(mobileRDO->Button(1), QStringLiteral("Use a standard modem and phone line to dial."));
    column.Radio(mobileRDO->Button(0), QStringLiteral("Use a mobile phone with modem to dial."), 12);
    // The keyboard goes from top to bottom, as the eye does.
    setTabOrder(mobileRDO->Button(1), mobileRDO->Button(0));
    column.Text(page, "StaticText8",
              QStringLiteral("Please pay attention and select the correct configuration. An incorrect "
                             "setting can prevent Telvanta from working properly.\n\nThis setting can be "
                             "changed at any time later."),
              system);
    connect(mobileRDO, &SetupRadioPair::Action, this, &SetupWD::mobileRDO_Action);

    // 4 Modem options: two pairs, each a group of its own.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText36",
              QStringLiteral("Standard analog modems exists in two variants: US-Class modems for North "
                             "American market and W-Class modems for the rest of the world.\nThey are not "
                             "very different but, knowing what type of modem you have, Telvanta can be "
                             "configured better for your device.\nTo determine the type of modem you have, "
                             "please refer to where you bought it."),
              system);
    // This page asks for two answers, so its two handlers look at each other's pair before they
    // enable Continue, instead of using ChoiceMade.
    ClassRDO = new SetupRadioPair(QStringLiteral("ClassRDO"), page);
    column.Radio(ClassRDO->Button(0), QStringLiteral("I have an US modem (US-Class)"));
    column.Radio(ClassRDO->Button(1), QStringLiteral("I have an International modem (W-Class)"), 12);
    column.Text(page, "StaticText37",
              QStringLiteral("In some countries, you need to wait for the dial tone before dialing any "
                             "phone number. Please select how Telvanta should dial."),
              system, 4);
    // Created before the pair, so it lies beneath the buttons. At does not move top, and the
    // Down(4) below puts the first button 4 points inside: the two rows end at 4 + 22 + 2 + 22 =
    // 50 of its 66 points.
    auto* canvas3 = new QWidget(page);
    canvas3->setObjectName(QStringLiteral("Canvas3"));
    canvas3->setGeometry(column.At(ControlLeft - 8, 398, 66));
    BlindDialRDO = new SetupRadioPair(QStringLiteral("BlindDialRDO"), page);
    column.Down(4);
    column.Radio(BlindDialRDO->Button(0), QStringLiteral("Wait for a dial tone before dialing any number"));
    column.Radio(BlindDialRDO->Button(1), QStringLiteral("Do not wait for a dial tone before dialing (blind dialing)"));
    connect(ClassRDO, &SetupRadioPair::Action, this, &SetupWD::ClassRDO_Action);
    connect(BlindDialRDO, &SetupRadioPair::Action, this, &SetupWD::BlindDialRDO_Action);

    // 5 Phone numbers handling.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText9",
              QStringLiteral("All mobile phones, as opposed to standard phone lines, always accept numbers "
                             "in the long form variant, so you could choose to prefix numbers with "
                             "international dialing codes (eg. +39 for Italy) to make it easier to sync with "
                             "a mobile device such as a cell phone.\n\nHowever this long format is often not "
                             "compatible with standard phone lines.\n\nTo permit dialing numbers with a "
                             "standard phone line, Telvanta can \"de-prefix\" numbers with international "
                             "dial codes, following the rules for your country and area.\n\nPlease select "
                             "whether or not you want Telvanta to de-prefix phone numbers:"),
              system);
    // Index 0 is yes and leads to the de-prefix settings; index 1 is no and goes straight on to
    // the status menu.
    deprefixRDO = new SetupRadioPair(QStringLiteral("deprefixRDO"), page);
    column.Radio(deprefixRDO->Button(0), QStringLiteral("Yes, let Telvanta de-prefix phone numbers."));
    column.Radio(deprefixRDO->Button(1), QStringLiteral("No, my phone numbers are in local related form."));
    connect(deprefixRDO, &SetupRadioPair::Action, this, &SetupWD::deprefixRDO_Action);

    // 6 De-prefix settings.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText10",
              QStringLiteral("Select your country from the list or select Custom to customize the settings:"),
              system, 6);
    QLabel* settingsLabel =
        column.Label(page, "StaticText12", QStringLiteral("Settings for:"), 140);
    SettingsListPOP = new ChoicePopup(page);
    column.Field(SettingsListPOP, "SettingsListPOP", 140, 239);
    settingsLabel->setBuddy(SettingsListPOP);
    // Must be row 0: SettingsListPOP_Change leaves the fields alone for this row, and
    // SettingsListPOP_Open appends the separator and the countries after it.
    SettingsListPOP->addItem(QStringLiteral("Custom"));
    column.Down(RowHeight + 8);
    // Shared by the three code rows, so that their fields start on one line, at 21 + 290 + 6 =
    // 317.
    constexpr int codeLabelWidth = 290;
    QLabel* codeLabel = column.Label(page, "StaticText13",
                                   QStringLiteral("My International Country Code is: +"), codeLabelWidth);
    IntCodeEDT = new PhoneEditField(page);
    column.Field(IntCodeEDT, "IntCodeEDT", codeLabelWidth, 44);
    codeLabel->setBuddy(IntCodeEDT);
    column.Down(RowHeight + 4);
    QLabel* intPrefixLabel = column.Label(page, "StaticText14",
                                        QStringLiteral("My International Prefix (foreign calls) is:"), codeLabelWidth);
    IntChangeEDT = new PhoneEditField(page);
    column.Field(IntChangeEDT, "IntChangeEDT", codeLabelWidth, 47);
    intPrefixLabel->setBuddy(IntChangeEDT);
    column.Down(RowHeight + 4);
    QLabel* localPrefixLabel = column.Label(page, "StaticText15",
                                          QStringLiteral("My Local Area Prefix (national calls) is:"), codeLabelWidth);
    LocalAddEDT = new PhoneEditField(page);
    column.Field(LocalAddEDT, "LocalAddEDT", codeLabelWidth, 47);
    localPrefixLabel->setBuddy(LocalAddEDT);
    column.Down(RowHeight + 10);
    column.Text(page, "StaticText11",
              QStringLiteral("Then specify your local area code (if any) omitting the prefix for calls "
                             "outside your area:"),
              system, 6);
    constexpr int areaLabelWidth = 180;
    QLabel* areaCodesLabel = column.Label(page, "StaticText16", QStringLiteral("My Local Area Codes are:"), areaLabelWidth);
    LocalCodeEDT = new AreaCodesLimitedField(page);
    column.Field(LocalCodeEDT, "LocalCodeEDT", areaLabelWidth, 154);
    areaCodesLabel->setBuddy(LocalCodeEDT);
    // The hint belongs under its label: At gives a place at the current top, and translated moves
    // it one row down without moving the column. The Down(RowHeight + 24) that follows clears the
    // row, the 16 points of the hint and 8 more.
    FixedControls::Label(page, "StaticText17", column.At(TextLeft, areaLabelWidth, 16).translated(0, column.G(RowHeight)),
                         QStringLiteral("(separated by spaces)"), Qt::AlignRight | Qt::AlignTop, small);
    column.Down(RowHeight + 24);
    column.Text(page, "StaticText18", QStringLiteral("These settings can be changed at any time later."),
              system);
    SettingsListPOP_Open();
    // Every choice of a row fills the fields anew, the row already chosen included.
    connect(SettingsListPOP, &QComboBox::activated, this, &SetupWD::SettingsListPOP_Change);
    // The handler sees a key together with the text as it stands before that key, which it needs
    // to judge where the digit would go.
    LocalCodeEDT->SetKeyDownHandler([this](const QString& key) { return LocalCodeEDT_KeyDown(key); });

    // 7 Status menu.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText29",
              QStringLiteral("Telvanta can place your Phone Book in the menu bar adding a menu that's always "
                             "available to all applications.\n\nThis will permit you to easily dial all phone "
                             "numbers stored in your Address Book without activating Telvanta.\n\nPlease "
                             "select whether or not you want the Telvanta menu:"),
              system, 4);
    // The ticks set on this page are the answers of a user who simply presses Continue.
    // ContinueEnabledOnEntry asks nothing here, so the handlers of these boxes need not enable the
    // button.
    showMenuCHK = column.Check(page, "showMenuCHK", QStringLiteral("Yes, show Phone Book in the menu bar"),
                             true, 8);
    column.Text(page, "StaticText30",
              QStringLiteral("If you have a big Phone Book, you may prefer to group contacts alphabetically "
                             "to make it easier to select a number:"),
              system, 4);
    alphaMenuCHK = column.Check(page, "alphaMenuCHK", QStringLiteral("Yes, group contacts alphabetically"),
                              false, 8);
    column.Text(page, "StaticText19",
              QStringLiteral("When selecting an item in the menu, do the following action(s):"), system, 4);
    menuActionDialCHK = column.Check(page, "menuActionDialCHK",
                                   QStringLiteral("Dial the phone number immediately"), false);
    menuActionShowCHK = column.Check(page, "menuActionShowCHK",
                                   QStringLiteral("Show the number on Phone Book"), true);
    menuActionClipCHK = column.Check(page, "menuActionClipCHK",
                                   QStringLiteral("Copy the number to the Clipboard"), false);
    // The boxes were filled above; from here on every change is the user's, with a click
    // or without one (a screen reader's "Toggle").
    connect(showMenuCHK, &QCheckBox::toggled, this, &SetupWD::showMenuCHK_Action);
    connect(alphaMenuCHK, &QCheckBox::toggled, this, &SetupWD::alphaMenuCHK_Action);
    connect(menuActionDialCHK, &QCheckBox::toggled, this, &SetupWD::menuActionDialCHK_Action);
    connect(menuActionShowCHK, &QCheckBox::toggled, this, &SetupWD::menuActionShowCHK_Action);
    connect(menuActionClipCHK, &QCheckBox::toggled, this, &SetupWD::menuActionClipCHK_Action);

    // 8 Address Book Plug-In.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText39",
              QStringLiteral("Telvanta can be used as an external dialer to dial directly from the Address "
                             "Book application."),
              system, 8);
    // Centred on the card: (448 - 164) / 2 = 142 from its left edge. The button further down is
    // centred in the same way.
    FixedControls::Picture(page, "Canvas4", column.At((CardRect.width() - 164) / 2, 164, 60),
                           ProjectResources::plugin());
    column.Down(60 + 8);
    column.Text(page, "StaticText42",
              QStringLiteral("To let Address Book dial phone numbers with Telvanta, an Address Book Plug-in "
                             "must be installed.\n\nDo you want to install the plug-in now?"),
              system, 8);
    PushButton1 = FixedControls::Button(page, "PushButton1",
                                        column.At((CardRect.width() - 140) / 2, 140, RowHeight),
                                        QStringLiteral("Install Plug-In"));
    column.Down(RowHeight + 10);
    column.Text(page, "StaticText40",
              QStringLiteral("You can install the Plug-In now or later, at any time, using the Tools menu and "
                             "selecting \"Install Address Book Plug-In\"."),
              system, 6);
    // Empty until PushButton1_Action reports how the installation went.
    StaticText41 = FixedControls::Label(page, "StaticText41", column.At(TextLeft, TextWidth, RowHeight), {},
                                        Qt::AlignLeft | Qt::AlignVCenter, bold);
    connect(PushButton1, &QPushButton::clicked, this, &SetupWD::PushButton1_Action);

    // 9 Version check.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText32",
              QStringLiteral("Telvanta, can periodically check for new versions or updates and tell you when "
                             "they are available.\n\nThis feature lets you stay informed on updates and take "
                             "advantage of new features and bug fixes.\n\nChecking requires a connection to "
                             "the internet."),
              system, 4);
    column.Text(page, "StaticText43", QStringLiteral("No personal information about you is sent."), italic);
    column.Text(page, "StaticText44",
              QStringLiteral("Please select whether or not you want to be informed about updates:"), system, 4);
    updatesCHK = new SetupRadioPair(QStringLiteral("updatesCHK"), page);
    column.Radio(updatesCHK->Button(0), QStringLiteral("Yes, tell me when updates are available."));
    column.Radio(updatesCHK->Button(1), QStringLiteral("No, I'll check manually."), 12);
    // With yes preselected, ContinueEnabledOnEntry finds the choice made and the page can be
    // passed at once.
    updatesCHK->SetValue(0, true);
    column.Text(page, "StaticText20", QStringLiteral("Manual check can be performed in Telvanta preferences."),
              system);
    connect(updatesCHK, &SetupRadioPair::Action, this, &SetupWD::updatesCHK_Action);

    // 10 Conclusion.
    page = column.NewPage(mainPanel);
    column.Text(page, "StaticText21",
              QStringLiteral("Congratulations! Telvanta has been setup on your computer.\nTelvanta was "
                             "configured with the following options:"),
              system, 6);
    finalConfTXT = new SetupSummaryText(page);
    finalConfTXT->setObjectName(QStringLiteral("finalConfTXT"));
    finalConfTXT->setAccessibleName(QStringLiteral("Configured options"));
    // SetSummary measures its indents with the box's font, so the font has to be set before a
    // summary arrives.
    finalConfTXT->setFont(small);
    // The height is fixed and does not follow the text; a longer summary scrolls inside the box.
    // ContinueBTN_Action fills it on the way to this page.
    finalConfTXT->setGeometry(column.At(TextLeft, TextWidth, 221));
    // Its box is see-through: its text stands on the card, in the card's colours.
    column.Down(221 + 6);
    column.Text(page, "StaticText35",
              QStringLiteral("Use this Setup Assistant again if you want to change any of these settings."),
              system);
    // The maximum over the pages, so that the card is tall enough whichever of them is showing.
    return column.deepest;
}

void SetupWD::AddMenuHandlers()
{
    // The menu command takes the same way out as the close box, through close and closeEvent, and
    // so meets the same question.
    m_menuCommands.Bind(QStringLiteral("FileCloseWindow"), [this] { return _FileCloseWindow_Action(); });
}

void SetupWD::Canvas1_Open()
{
    ExceptionHandler::Guarded("SetupWD.Canvas1.Open", [this] {
        // A card in the palette's Base colour with a frame in its Text colour, at about
        // half opacity over the window's background and the picture beneath. A dark card
        // lets less of the picture through: light text does not read on a light picture
        // behind a thin dark veil.
        QColor face = palette().color(QPalette::Base);
        // A white Base has lightness 255 and gets alpha 128, about half; a black one has 0 and
        // gets 224 of 255, about 88 percent.
        face.setAlpha(face.lightness() >= 128 ? 128 : 224);
        QColor frame = palette().color(QPalette::Text);
        frame.setAlpha(128);
        QPixmap card(Canvas1->size());
        // A new pixmap's contents are undefined, and the part-transparent face would be blended
        // with whatever they are.
        card.fill(Qt::transparent);
        QPainter painter(&card);
        painter.fillRect(card.rect(), face);
        painter.setPen(frame);
        // drawRect's one-pixel outline reaches one pixel beyond the rectangle's width and height;
        // without the adjustment the right and bottom lines would fall outside the pixmap.
        painter.drawRect(card.rect().adjusted(0, 0, -1, -1));
        // The painter must let go of the pixmap before it is handed to the label.
        painter.end();
        Canvas1->setPixmap(card);
        update();
    });
}

void SetupWD::RedrawCanvas1() { Canvas1->repaint(); }

// Shared by the handlers of controls whose single choice is enough to leave their page. label
// names the calling handler for ExceptionHandler, so each passes its own.
void SetupWD::ChoiceMade(const char* label)
{
    ExceptionHandler::Guarded(label, [this] {
        ContinueBTN->setEnabled(true);
        RedrawCanvas1();
    });
}

// The stack's index is the page number, so the current page needs no field of its own.
qint32 SetupWD::Page() const { return mainPanel->currentIndex(); }

// Turns title and page together. The page must be a real one: both button handlers return on
// NoPage before they get here.
void SetupWD::ShowPage(qint32 page)
{
    titlePanel->setCurrentIndex(page);
    mainPanel->setCurrentIndex(page);
}

// Reads the controls of every page, also of those the route skips: a modem type chosen before a
// switch to the speaker is still reported in Mobile. A reader must therefore ask questions such as
// UsesModem first, as SetupPageFlow and SetupResume do. A radio pair or pop-up without a selection
// gives -1.
SetupChoices SetupWD::Choices() const
{
    SetupChoices choices;
    choices.DialType = DialTypeRDO->Selected();
    choices.PortRow = portPOP->currentIndex();
    choices.PortRowText = portPOP->currentText();
    choices.Mobile = mobileRDO->Selected();
    choices.Class = ClassRDO->Selected();
    choices.BlindDial = BlindDialRDO->Selected();
    choices.Deprefix = deprefixRDO->Selected();
    choices.CountryRow = SettingsListPOP->currentIndex();
    choices.CountryRowText = SettingsListPOP->currentText();
    choices.IntCode = IntCodeEDT->text();
    choices.IntChange = IntChangeEDT->text();
    choices.LocalAdd = LocalAddEDT->text();
    choices.LocalCodes = LocalCodeEDT->text();
    choices.ShowMenu = showMenuCHK->isChecked();
    choices.AlphaMenu = alphaMenuCHK->isChecked();
    choices.MenuActionDial = menuActionDialCHK->isChecked();
    choices.MenuActionShow = menuActionShowCHK->isChecked();
    choices.MenuActionClip = menuActionClipCHK->isChecked();
    choices.Updates = updatesCHK->Selected();
    return choices;
}

QString SetupWD::Resume() const
{
    return ExceptionHandler::Guarded("SetupWD.Resume", [this] {
        const SetupChoices choices = Choices();
        // The port by the name it was chosen by, which is the port the finish keeps, also
        // when the system's list has changed since it was filled.
        return SetupResume::Resume(choices, choices.PortRowText);
    });
}

void SetupWD::DialTypeRDO_Action(qint32) { ChoiceMade("SetupWD.DialTypeRDO().Action"); }

void SetupWD::portPOP_Open()
{
    ExceptionHandler::Guarded("SetupWD.portPOP.Open", [this] {
        // Keeps the changes of row made while filling from being reported as a choice.
        const QSignalBlocker blocker(portPOP);
        for (const SerialPortCatalog::Port& port : SerialPortCatalog::Ports())
            portPOP->addItem(port.name);
        // QComboBox selects the first item added to an empty list. Back at -1, the port is again
        // something that the user has to choose.
        portPOP->setCurrentIndex(-1);
        // An empty list says why it is empty, in the pop-up and under it.
        const bool none = portPOP->count() == 0;
        portPOP->setPlaceholderText(none ? QStringLiteral("No serial port found") : QString());
        // Without a port there is no row to choose, so Continue stays disabled on this page and
        // the way on is back to the dialing mode.
        noPortTXT->setVisible(none);
    });
}

void SetupWD::portPOP_Change() { ChoiceMade("SetupWD.portPOP.Change"); }

void SetupWD::mobileRDO_Action(qint32) { ChoiceMade("SetupWD.mobileRDO().Action"); }

// Whichever of the two pairs is answered second enables Continue. With the class chosen first,
// BlindDial still has no choice and the button stays as it is; choosing there then finds the class
// and enables it.
void SetupWD::ClassRDO_Action(qint32)
{
    ExceptionHandler::Guarded("SetupWD.ClassRDO().Action", [this] {
        if (BlindDialRDO->Selected() != SetupChoices::NoChoice)
            ContinueBTN->setEnabled(true);
        RedrawCanvas1();
    });
}

void SetupWD::BlindDialRDO_Action(qint32)
{
    ExceptionHandler::Guarded("SetupWD.BlindDialRDO().Action", [this] {
        if (ClassRDO->Selected() != SetupChoices::NoChoice)
            ContinueBTN->setEnabled(true);
        RedrawCanvas1();
    });
}

void SetupWD::deprefixRDO_Action(qint32) { ChoiceMade("SetupWD.deprefixRDO().Action"); }

void SetupWD::SettingsListPOP_Open()
{
    ExceptionHandler::Guarded("SetupWD.SettingsListPOP.Open", [this] {
        const QSignalBlocker blocker(SettingsListPOP);
        // The list holds only Custom at this point, so the separator becomes row 1 and the
        // countries start at row 2.
        SettingsListPOP->insertSeparator(SettingsListPOP->count());
        const QList<CountryDialRule> rules = CountryDialRuleReader::Read(ProjectResources::CountryDialRules());
        for (const CountryDialRule& rule : rules) {
            // The codes travel as the item's data: 39, 00 and 0 become "39", TAB, "00", TAB, "0",
            // which spares the change handler from reading the rules again.
            SettingsListPOP->addItem(rule.name, rule.countryCode + TagSeparator + rule.internationalPrefix
                                                    + TagSeparator + rule.nationalPrefix);
        }
        // Adding items must not leave a country preselected, as ContinueEnabledOnEntry takes any
        // row for the user's choice.
        SettingsListPOP->setCurrentIndex(-1);
    });
}

void SetupWD::SettingsListPOP_Change()
{
    ExceptionHandler::Guarded("SetupWD.SettingsListPOP.Change", [this] {
        // Row 0 is Custom and keeps what the fields contain, so a country's codes can be filled in
        // first and then adapted. The local area codes are left alone for every row.
        if (SettingsListPOP->currentIndex() > 0) {
            const QStringList fields = SettingsListPOP->currentData().toString().split(TagSeparator);
            // QStringList::value gives an empty string for a missing part, so incomplete data
            // clears a field instead of reading past the end.
            IntCodeEDT->setText(fields.value(0));
            IntChangeEDT->setText(fields.value(1));
            LocalAddEDT->setText(fields.value(2));
        }
        // Custom counts as a choice too, so this stands outside the test; the fields themselves
        // may be empty.
        ContinueBTN->setEnabled(true);
        RedrawCanvas1();
    });
}

// Returns true for a key that SetupAreaCodeRule refuses, after a beep and an alert, and false with
// nothing done for the others. The rule is given the national prefix as it stands in LocalAddEDT
// at that moment, so a changed prefix counts from the next key on.
bool SetupWD::LocalCodeEDT_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("SetupWD.LocalCodeEDT.KeyDown", [&] {
        if (!SetupAreaCodeRule::Refuses(key, LocalCodeEDT->text(), LocalCodeEDT->cursorPosition(),
                                        LocalAddEDT->text())) {
            return false;
        }
        SystemBeep::Current().Beep();
        Globals::ShowStandardConfirm(0, QStringLiteral("Your local area codes can't start with this digit."),
                                     QStringLiteral("Please type a local dial code without prefix for local "
                                                    "calls outside your area."),
                                     QStringLiteral("OK"), QString(), QString(), false, 1, 0, false, true);
        return true;
    });
}

// Only redraws: the boxes' states are read by Choices when they are needed, and the page has no
// missing choice that could hold Continue back.
void SetupWD::StatusMenuBoxClicked(const char* label)
{
    ExceptionHandler::Guarded(label, [this] { RedrawCanvas1(); });
}

void SetupWD::showMenuCHK_Action() { StatusMenuBoxClicked("SetupWD.showMenuCHK.Action"); }

void SetupWD::alphaMenuCHK_Action() { StatusMenuBoxClicked("SetupWD.alphaMenuCHK.Action"); }

void SetupWD::menuActionDialCHK_Action() { StatusMenuBoxClicked("SetupWD.menuActionDialCHK.Action"); }

void SetupWD::menuActionShowCHK_Action() { StatusMenuBoxClicked("SetupWD.menuActionShowCHK.Action"); }

void SetupWD::menuActionClipCHK_Action() { StatusMenuBoxClicked("SetupWD.menuActionClipCHK.Action"); }

void SetupWD::PushButton1_Action()
{
    ExceptionHandler::Guarded("SetupWD.PushButton1.Action", [this] {
        // Success disables the button, so the plug-in is not installed a second time from here.
        // After a failure it stays enabled for another try. Neither result touches Continue, as
        // the plug-in is optional.
        if (SubsystemServices::Current().InstallPlugin()) {
            StaticText41->setText(QStringLiteral("The Plug-In was successfully installed."));
            PushButton1->setEnabled(false);
        } else {
            StaticText41->setText(QStringLiteral("An error occurred during the Plug-In installation."));
        }
    });
}

void SetupWD::updatesCHK_Action(qint32) { ChoiceMade("SetupWD.updatesCHK().Action"); }

// Moves one page forward, or finishes on the last page. Page, summary and button text are settled
// before the focus is moved, because FocusPageStart looks at the page shown and at whether
// Continue is enabled.
void SetupWD::ContinueBTN_Action()
{
    ExceptionHandler::Guarded("SetupWD.ContinueBTN.Action", [this] {
        const qint32 page = Page();
        if (page == SetupPageFlow::Conclusion) {
            Finish();
            return;
        }
        // From the first answer on there is something to lose, so closing asks first. Going back
        // does not take the flag away again.
        if (page == SetupPageFlow::DialingMode)
            warnOnQuit = true;
        // One snapshot serves both the route and the entry test, so the two cannot disagree.
        const SetupChoices choices = Choices();
        const qint32 next = SetupPageFlow::Next(page, choices);
        if (next == SetupPageFlow::NoPage)
            return;
        if (next == SetupPageFlow::Conclusion) {
            // Built anew each time the last page is reached, so answers changed after going back
            // show up in it.
            finalConfTXT->SetSummary(Resume());
            ContinueBTN->setText(QStringLiteral("Finish"));
        }
        ShowPage(next);
        // A page visited before still has its choice, so Continue is enabled there at once; on a
        // first visit it waits for the choice, if the page asks for one.
        ContinueBTN->setEnabled(SetupPageFlow::ContinueEnabledOnEntry(next, choices));
        GoBackBTN->setEnabled(true);
        FocusPageStart();
    });
}

void SetupWD::GoBackBTN_Action()
{
    ExceptionHandler::Guarded("SetupWD.GoBackBTN.Action", [this] {
        const qint32 page = Page();
        const qint32 previous = SetupPageFlow::Back(page, Choices());
        if (previous == SetupPageFlow::NoPage)
            return;
        // Undoes the "Finish" that ContinueBTN_Action wrote on entering the last page.
        if (page == SetupPageFlow::Conclusion)
            ContinueBTN->setText(QStringLiteral("Continue"));
        ShowPage(previous);
        // The earlier page was left through Continue, so its choice has been made already.
        ContinueBTN->setEnabled(true);
        if (previous == SetupPageFlow::Introduction)
            GoBackBTN->setEnabled(false);
        FocusPageStart();
    });
}

void SetupWD::FocusPageStart()
{
    // Where the buttons leave the focus, Space would press whatever button the disabling of
    // another sent it to. Once the page may be left, Space and Return go on; while its
    // choice is missing, the keyboard starts at the page's first control to make it.
    if (ContinueBTN->isEnabled()) {
        ContinueBTN->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* page = mainPanel->currentWidget();
    // The focus chain is a ring through the whole window, so the walk ends when it comes round to
    // the page again.
    for (QWidget* control = page->nextInFocusChain(); control != page;
         control = control->nextInFocusChain()) {
        // The ring also holds the buttons and the controls of other pages, hence the ancestor
        // test. On the modem type page the walk meets the standard modem first, thanks to the tab
        // order set in CreatePages.
        if (page->isAncestorOf(control) && (control->focusPolicy() & Qt::TabFocus)
            && control->isEnabled() && control->isVisibleTo(page)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // A page with nothing to choose from yet (no serial port): the focus rests on the page,
    // where no key presses anything.
    page->setFocus(Qt::OtherFocusReason);
}

// Stores the choices first and closes afterwards. If Run throws, the lines after it are not
// reached, and the window is neither marked as confirmed nor closed here.
void SetupWD::Finish()
{
    SetupFinish::Run(Choices());
    // Lets the close below pass Event_CancelClose without a question.
    closeConfirmed = true;
    close();
}

// Returns true when the window has to stay open. closeConfirmed, once set, ends the matter, so a
// close that follows a confirmed quit does not ask again. The argument is not read: closing and
// quitting are treated alike.
bool SetupWD::Event_CancelClose(bool)
{
    return ExceptionHandler::Guarded("SetupWD.CancelClose", [&] {
        if (closeConfirmed)
            return false;
        // On a later run, closing from the introduction needs no question. On the first run the
        // question comes even there, although warnOnQuit is still false.
        if (!warnOnQuit && !AppGlobals::isFirstRun)
            return false;
        SetupConfirmQuitWD::ShowModalWithin(*this);
        // The dialog returns no answer here; it is read from closeConfirmed, so a question left
        // without confirming keeps the window open.
        return !closeConfirmed;
    });
}

// Called by Show and ShowModal after the window has been shown, since it may have to bring it to
// the front.
void SetupWD::Event_Open()
{
    ExceptionHandler::Guarded("SetupWD.Open", [this] {
        if (Preferences::CurrentLocation().DoNotShowInDock)
            Globals::SelectWindow(this);
    });
}

bool SetupWD::_FileCloseWindow_Action()
{
    close();
    // The command counts as handled even when closeEvent refused and the window is still open.
    return true;
}

bool SetupWD::CancelQuit()
{
    // The quit may come from another window's menu: the question appears on the
    // assistant, which comes to the front for it.
    Globals::SelectWindow(this);
    // True calls the quit off, with the same rules and the same question as for closing the
    // window.
    return Event_CancelClose(true);
}

void SetupWD::closeEvent(QCloseEvent* event)
{
    // Once a quit is under way the event loop is ending, and a refusal could not keep the
    // program running: the window closes without a question. A quit that asks has asked
    // through CancelQuit before.
    if (!MainApp::QuitUnderWay() && Event_CancelClose(false)) {
        // An ignored close event keeps the window open, and the return keeps QDialog from ending
        // the dialog all the same.
        event->ignore();
        return;
    }
    // The base class rejects the dialog, which also ends the exec that ShowModal is waiting in.
    QDialog::closeEvent(event);
}
