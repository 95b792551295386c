#include "phonebook/MyCocoaMenuItemMBS.h"

#include "app/MainApp.h"
#include "app/WindowOpeners.h"
#include "dialing/CallControl.h"
#include "dialing/PhoneBookWindowView.h"
#include "dialing/RecentCalls.h"
#include "phonebook/AddressBookCardLink.h"
#include "phonebook/CardNumberNow.h"
#include "phonebook/PhoneBookSelectionView.h"
#include "phonebook/StatusMenuTags.h"
#include "platform/windows/Attention.h"
#include "settings/DialRules.h"
#include "settings/NumberCleaning.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/MenuItemTitle.h"
#include "shell/SubsystemServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>

namespace {

// Never destroyed: items leave it in their destructors, and when the display goes away
// the platform ends the process with exit(), so static destruction runs while the status
// item still holds its menu of items.
QHash<qint32, MyCocoaMenuItemMBS*>& LivingItems()
{
    static auto* items = new QHash<qint32, MyCocoaMenuItemMBS*>;
    return *items;
}

qint32 NextHandle()
{
    static qint32 last = 0;
    return ++last;
}

const Location& Current() { return Preferences::CurrentLocation(); }

void BringToFront() { Attention::Current().BringToFront(); }

// Opens the Phone Book window when it is closed; an open one comes back from being
// minimised or hidden in the background, which a status menu that never makes the program
// active could not otherwise undo.
void ShowPhoneBookWindow() { SubsystemServices::Current().ShowPhoneBookWindow(); }

// Selects a group-list row in the Phone Book window, then the first contact-list row that
// holds the number with a matching ID and card (null for a row of no card), scrolled to the
// top, and puts the caret at the end of the dial field. No matching row leaves the list
// without a selection.
void ShowInPhoneBook(qint32 groupRow, const QString& number,
                     const std::function<bool(const QString& id, const AddressBookContactRef& card)>& cardMatches)
{
    ShowPhoneBookWindow();
    PhoneBookSelectionView* window = PhoneBookSelectionView::Current();
    if (!window)
        return;
    // A search would hide the number's row in a contact view; the Recent Calls view shows
    // every call whatever the search holds.
    if (groupRow >= 1)
        window->ClearSearch();
    window->SelectGroupRow(groupRow);
    const qint32 rows = window->ListRowCount();
    for (qint32 row = 0; row < rows; ++row) {
        if (window->ListCell(row, PhoneBookSelectionView::NumberColumn)
                    .compare(number, Qt::CaseInsensitive) != 0)
            continue;
        if (!cardMatches(window->ListCell(row, PhoneBookSelectionView::IDColumn), window->ListRowCard(row)))
            continue;
        window->SelectListRowAtTop(row);
        window->FocusDialFieldAtEnd();
        return;
    }
}

// The same road as the Phone Book window's card button: the card's own vCard file, where the
// item knows it, else that of the first card of its ID.
void OpenCard(const QString& personID, const QString& personFile = {})
{
    AddressBookCardLink::Open(personID, personFile);
}

} // namespace

MyCocoaMenuItemMBS::MyCocoaMenuItemMBS(const QString& title, qint32 tag, QObject* parent)
    : QAction(MenuItemTitle::Literal(MenuItemTitle::Shortened(title)), parent), m_title(title),
      m_handle(NextHandle())
{
    setData(tag);
    if (MenuItemTitle::IsShortened(title))
        setToolTip(MenuItemTitle::PlainToolTip(title));
    LivingItems().insert(m_handle, this);
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

MyCocoaMenuItemMBS::~MyCocoaMenuItemMBS() { LivingItems().remove(m_handle); }

qint32 MyCocoaMenuItemMBS::tag() const { return data().toInt(); }

void MyCocoaMenuItemMBS::setTag(qint32 tag) { setData(tag); }

void MyCocoaMenuItemMBS::SetToolTipDetail(const QString& detail)
{
    const bool shortened = MenuItemTitle::IsShortened(m_title);
    setToolTip(
        MenuItemTitle::PlainToolTip(shortened ? m_title + QLatin1Char('\n') + detail : detail));
}

void MyCocoaMenuItemMBS::TakeValuesOf(const MyCocoaMenuItemMBS& newer)
{
    m_title = newer.m_title;
    PhoneNumber = newer.PhoneNumber;
    Group = newer.Group;
    Type = newer.Type;
    personID = newer.personID;
    personCard = newer.personCard;
    PhoneLabel = newer.PhoneLabel;
    CardName = newer.CardName;
}

MyCocoaMenuItemMBS* MyCocoaMenuItemMBS::FromHandle(qint32 handle)
{
    return LivingItems().value(handle, nullptr);
}

void MyCocoaMenuItemMBS::Event_Action()
{
    ExceptionHandler::Guarded("MyCocoaMenuItemMBS.Action", [&] {
        SubsystemServices& services = SubsystemServices::Current();
        switch (tag()) {
        case StatusMenuTag::PhoneBook:
            ShowPhoneBook();
            break;
        case StatusMenuTag::ShowGroup:
            ShowGroupInPhoneBook();
            break;
        case StatusMenuTag::DialClipboard:
            Globals::DialFromClipboard();
            break;
        case StatusMenuTag::HangUp:
            Globals::HangUpPhone(QStringLiteral("Connection closed."));
            break;
        case StatusMenuTag::About:
            BringToFront();
            services.ShowAboutWindow(true);
            break;
        case StatusMenuTag::Preferences:
            BringToFront();
            services.ShowPreferencesWindow();
            break;
        case StatusMenuTag::SetupAssistant:
            BringToFront();
            services.ShowSetupAssistant();
            break;
        case StatusMenuTag::InstallPlugIn:
            BringToFront();
            services.ShowInstallPluginWindowModal();
            break;
        case StatusMenuTag::ShowLog:
            BringToFront();
            services.ShowLogWindow();
            break;
        case StatusMenuTag::Quit:
            App().qTimer = std::make_unique<QuitTimer>();
            break;
        case StatusMenuTag::RecentCall:
            RecentCallActions();
            break;
        case StatusMenuTag::ClearList:
            Globals::ClearRecentCalls();
            break;
        case StatusMenuTag::Header:
            break;
        default:
            ContactActions();
            break;
        }
    });
}

void MyCocoaMenuItemMBS::ShowPhoneBook()
{
    BringToFront();
    ShowPhoneBookWindow();
    if (PhoneBookWindowView* window = PhoneBookWindowView::Current()) {
        window->ClearListSelection();
        window->SetDialFieldText(QString());
        window->FocusDialField();
    }
}

void MyCocoaMenuItemMBS::ShowGroupInPhoneBook()
{
    BringToFront();
    ShowPhoneBookWindow();
    if (PhoneBookSelectionView* window = PhoneBookSelectionView::Current()) {
        // A search would hide some of the group's contacts.
        window->ClearSearch();
        window->SelectGroupRow(Group + 1);
    }
}

void MyCocoaMenuItemMBS::ContactActions()
{
    QString name;
    QString label;
    if (tag() == StatusMenuTag::ContactPhone && !CardName.isEmpty()) {
        name = CardName;
        label = PhoneLabel;
    } else if (tag() == StatusMenuTag::ContactPhone) {
        name = Title();
        label = QStringLiteral("main");
    } else {
        const MyCocoaMenuItemMBS* contact = FromHandle(tag());
        name = contact ? contact->Title() : QString();
        label = PhoneLabel;
    }
    const QString nameText = name + " (" + label + ")";

    if (Current().menuActionShow) {
        // Where the item and the row both know their card, that decides too.
        ShowInPhoneBook(Group + 1, PhoneNumber, [this](const QString& id, const AddressBookContactRef& card) {
            return id.compare(personID, Qt::CaseInsensitive) == 0
                   && (!card || !personCard || card->Identity() == personCard->Identity());
        });
        BringToFront();
    }
    // The card may have changed since the menu was built: it is dialled as its file holds it,
    // once that is read.
    if (Current().menuActionDial && !Globals::ModemBusy())
        Globals::DialCardPhone({personCard, PhoneLabel, PhoneNumber}, Type, name, label);
    if (Current().menuActionClip)
        QGuiApplication::clipboard()->setText(PhoneNumber);
    if (Current().menuActionCard)
        OpenCard(personID, personCard ? personCard->sourceFile : QString());
    if (Current().menuActionSchedule)
        Globals::ShowiCalEvent(nameText, PhoneNumber);
    if (Current().menuActionSMS)
        Globals::SendSMS(nameText, Globals::CleanNumber(PhoneNumber));
}

void MyCocoaMenuItemMBS::RecentCallActions()
{
    const QString& title = Title();
    if (Current().menuActionShow) {
        ShowInPhoneBook(0, PhoneNumber, [this](const QString& id, const AddressBookContactRef&) {
            return id.isEmpty() || id.compare(personID, Qt::CaseInsensitive) == 0;
        });
        BringToFront();
    }
    if (Current().menuActionDial && !Globals::ModemBusy()) {
        if (!Globals::DialNumber(title, Globals::DialStringOf(PhoneNumber)))
            Globals::ModemError();
    }
    if (Current().menuActionClip)
        QGuiApplication::clipboard()->setText(PhoneNumber);
    if (Current().menuActionCard && !personID.isEmpty())
        OpenCard(personID);
    if (Current().menuActionSchedule) {
        BringToFront();
        Globals::ShowiCalEvent(title, PhoneNumber);
    }
    if (Current().menuActionSMS) {
        BringToFront();
        Globals::SendSMS(title, Globals::CleanNumber(PhoneNumber));
    }
}

