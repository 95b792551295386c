#include "phonebook/PhoneBookPlainWD.h"

#include "app/LargeType.h"
#include "app/LocationSwitching.h"
#include "app/WindowOpeners.h"
#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "dialing/CallStatus.h"
#include "dialing/RecentCalls.h"
#include "phonebook/AddressBookCardLink.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/CardNumberNow.h"
#include "phonebook/DialButton.h"
#include "phonebook/PhoneBookContactRows.h"
#include "phonebook/PhoneBookList.h"
#include "phonebook/PhoneBookToolbar.h"
#include "phonebook/PhoneBookUtils.h"
#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyList.h"
#include "platform/windows/WindowPlacement.h"
#include "settings/DialRules.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/DialURL.h"
#include "shell/ExceptionHandler.h"
#include "shell/Menu.h"
#include "shell/ProjectResources.h"
#include "shell/SubsystemServices.h"
#include "shell/URLCoding.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/ControlLocks.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FocusFrame.h"
#include "toolkit/LightSchemeColours.h"
#include "toolkit/NumberItemDelegate.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/SharedPalette.h"
#include "toolkit/SmartSplitter.h"
#include "toolkit/SystemFonts.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

PhoneBookPlainWD* openWindow = nullptr;

constexpr int NameColumn = PhoneBookContactRows::NameColumn;
constexpr int LabelColumn = PhoneBookContactRows::LabelColumn;
constexpr int NumberColumn = PhoneBookContactRows::NumberColumn;
constexpr int KindColumn = PhoneBookContactRows::KindColumn;
constexpr int IDColumn = PhoneBookContactRows::IDColumn;
constexpr int CardRole = PhoneBookContactRows::CardRole;

const QString ConnectionClosed = QStringLiteral("Connection closed.");

// A text shown as a menu item's caption, where "&" would mark a shortcut letter.
QString MenuCaption(const QString& text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool IsReturnOrEnter(const QString& key)
{
    return key == QString(QChar(13)) || key == QString(QChar(3));
}

Location& CurrentLocation() { return Preferences::CurrentLocation(); }

// A stored window position within the range of the window's own largest size: beyond it,
// the window's frame would overflow its coordinates.
int BoundedCoordinate(qint32 stored) { return std::clamp(stored, -32000, 32000); }

} // namespace

PhoneBookPlainWD* PhoneBookPlainWD::Instance() { return openWindow; }

PhoneBookPlainWD* PhoneBookPlainWD::Show()
{
    if (!openWindow) {
        auto* window = new PhoneBookPlainWD;
        window->Open();
        window->show();
    }
    // An open window may be minimised, or hidden while the program was in the background:
    // showing it brings it back either way.
    if (openWindow->isMinimized())
        openWindow->setWindowState(openWindow->windowState() & ~Qt::WindowMinimized);
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
    return openWindow;
}

void PhoneBookPlainWD::InstallServices()
{
    SubsystemServices& services = SubsystemServices::Current();
    services.RegisterABNotificationReceiver = Globals::RegisterABNotificationReceiver;
    services.isMainWDOpen = [] { return openWindow != nullptr; };
    services.ShowPhoneBookWindow = [] { Show(); };
    services.UpdatePhoneBookView = [] {
        if (openWindow)
            openWindow->KeepingThePick([window = openWindow] { window->UpdateView(); });
    };
    services.UpdateAllPhoneBookViews = [] {
        if (openWindow)
            openWindow->UpdateAllViews();
    };
    services.SetPhoneBookHideOnSuspend = [](bool hide) {
        if (openWindow)
            openWindow->SetHideOnSuspend(hide);
    };
    services.SetPhoneBookTitle = [](const QString& title) {
        if (openWindow)
            openWindow->setWindowTitle(title);
    };
    services.showCardItem = []() -> QAction* {
        return openWindow ? openWindow->PhoneBookToolbar1->showCardItem : nullptr;
    };
    services.RefreshLocationsTBMenu = [] {
        if (openWindow)
            openWindow->RefreshLocationsTBMenu();
    };
}

PhoneBookPlainWD::PhoneBookPlainWD()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Phone Book"));
    // The light grey face under a light palette only: the menu bar, the toolbar and the
    // labels on it take their text from the palette. Every Phone Book window shares it, so
    // a window opened again draws with what the style cached for the one before.
    new SharedPalette(this, [](const QPalette& application) {
        return LightSchemeColours::Over(application, {{QPalette::Window, QColor(0xEA, 0xEA, 0xEA)}});
    });
    setAutoFillBackground(true);
    setMinimumWidth(550);
    setMaximumSize(32000, 32000);
    m_frameSettled.setSingleShot(true);
    m_frameSettled.setInterval(FrameSettleMs);
    connect(&m_frameSettled, &QTimer::timeout, this, [] { Preferences::Changed(); });
    CreateControls();
    AddMenuHandlers();
    connect(this, &ActivateDelegation::WindowDelegate::Activate, this, &PhoneBookPlainWD::Event_Activate);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (!m_hideOnSuspend)
            return;
        if (state == Qt::ApplicationActive)
            show();
        else
            hide();
    });
}

PhoneBookPlainWD::~PhoneBookPlainWD()
{
    if (openWindow == this) {
        Event_Close();
    }
}

void PhoneBookPlainWD::CreateControls()
{
    const WindowMenuBar::Frame frame = WindowMenuBar::Install(*this);
    MenuBar = frame.menuBar;
    QVBoxLayout* layout = frame.column;

    PhoneBookToolbar1 = new PhoneBookToolbar(this);
    layout->addWidget(PhoneBookToolbar1);

    Content = new QWidget(this);
    Content->resize(m_designedSize);
    Content->installEventFilter(this);
    layout->addWidget(Content, 1);

    List = new PhoneBookList(Content);
    List->setGeometry(148, 0, 352, 123);
    ControlLocks::Set(List, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    List->setColumnCount(5);
    // The kind and the card ID are the window's own bookkeeping.
    static_assert(IDColumn == KindColumn + 1, "the hidden columns come last");
    List->HideColumnsFrom(KindColumn);
    List->SetColumnHeading(NameColumn, QStringLiteral("Name"));
    List->SetColumnHeading(LabelColumn, QStringLiteral("Label"));
    List->SetColumnHeading(NumberColumn, QStringLiteral("Number"));
    List->setAccessibleName(QStringLiteral("Contacts"));
    List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->header()->setStretchLastSection(false);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    // List_Open: taller rows, the label column right-aligned close to the number.
    List->SetDefaultRowHeight(22);
    List->SetColumnAlignmentOffset(LabelColumn, -5);
    List->setItemDelegateForColumn(NumberColumn, new NumberItemDelegate(List));

    DialField = new PhoneEditField(Content);
    DialField->setGeometry(9, 131, 411, 22);
    ControlLocks::Set(DialField, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    DialField->setToolTip(QStringLiteral("Type a phone number here and press Dial to call."));
    DialField->setAccessibleName(QStringLiteral("Phone number"));

    StatusTXT = new QLabel(Content);
    StatusTXT->setGeometry(9, 165, 411, 18);
    ControlLocks::Set(StatusTXT, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    StatusTXT->setTextFormat(Qt::PlainText);
    StatusTXT->setFont(SystemFonts::Small(QApplication::font()));
    new LightSchemeColours(StatusTXT, {{QPalette::WindowText, QColor(0x1A, 0x1A, 0x1A)}});

    GroupList = new QListWidget(Content);
    GroupList->setGeometry(0, 0, 140, 123);
    ControlLocks::Set(GroupList, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    GroupList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GroupList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GroupList->setSelectionMode(QAbstractItemView::SingleSelection);
    GroupList->setUniformItemSizes(true);
    GroupList->setAccessibleName(QStringLiteral("Groups"));

    SmartSplitter1 = new SmartSplitter(Content);
    SmartSplitter1->setGeometry(140, 0, 8, 123);
    SmartSplitter1->setAccessibleName(QStringLiteral("Groups and contacts"));
    ControlLocks::Set(SmartSplitter1, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    SmartSplitter1->limits.MaxLimit = 200;
    SmartSplitter1->limits.MinLimit = 1;
    SmartSplitter1->limits.MaxLimitOffset = 1;
    SmartSplitter1->limits.MinLimitOffset = 80;
    SmartSplitter1->limits.StopAtMaxOffset = true;

    DialBTN = new DialButton(Content);
    DialBTN->setGeometry(432, 127, 48, 48);
    ControlLocks::Set(DialBTN, Qt::RightEdge | Qt::BottomEdge);
    DialBTN->setToolTip(QStringLiteral("Press to dial the phone number."));
    DialBTN->SetIcons(ProjectResources::DialGreenPic(), ProjectResources::DialRed1Pic(),
                      ProjectResources::DialRed2Pic(), ProjectResources::DialRed3Pic(),
                      ProjectResources::DialRed4Pic());
    DialBTN->setEnabled(false);

    RememberEdgeDistances();
    // The lists look the same with and without the focus; the ring shows where keys go.
    new FocusFrame(*Content, {GroupList, List});

    SearchField = new QLineEdit;
    SearchField->setObjectName(QStringLiteral("SearchField"));
    SearchField->setPlaceholderText(QStringLiteral("Search"));
    SearchField->setAccessibleName(QStringLiteral("Search"));
    SearchField->setMinimumWidth(110);
    SearchField->setMaximumWidth(200);
    SearchField->setClearButtonEnabled(false);

    connect(List, &iListBoxAternate::Change, this, &PhoneBookPlainWD::List_Change);
    connect(List, &PhoneBookList::DoubleClick, this, &PhoneBookPlainWD::List_DoubleClick);
    List->KeyDown = [this](const QString& key) { return List_KeyDown(key); };
    List->DragRow = [this](qint32 row) { return List_DragRow(row); };
    connect(List, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (List_ConstructContextualMenu(menu))
            menu->popup(List->viewport()->mapToGlobal(at));
        else
            delete menu;
    });
    connect(GroupList, &QListWidget::itemSelectionChanged, this, &PhoneBookPlainWD::GroupList_Change);
    connect(SmartSplitter1, &SmartSplitter::Open, this, &PhoneBookPlainWD::SmartSplitter1_Open);
    connect(SmartSplitter1, &SmartSplitter::Moved, this, &PhoneBookPlainWD::SmartSplitter1_Moved);
    DialField->SetKeyDownHandler([this](const QString& key) { return DialField_KeyDown(key); });
    connect(DialField, &QLineEdit::textChanged, this, &PhoneBookPlainWD::DialField_TextChange);
    connect(DialBTN, &DialButton::Action, this, &PhoneBookPlainWD::DialBTN_Action);
    connect(PhoneBookToolbar1, &PhoneBookToolbar::Action, this, &PhoneBookPlainWD::PhoneBookToolbar1_Action);
    connect(PhoneBookToolbar1, &PhoneBookToolbar::DropDownMenuAction, this,
            &PhoneBookPlainWD::PhoneBookToolbar1_DropDownMenuAction);
    connect(SearchField, &QLineEdit::textEdited, this, &PhoneBookPlainWD::SearchField_TextChanged);
    RefreshLocationsTBMenu();
}

void PhoneBookPlainWD::AddMenuHandlers()
{
    MenuHandlers& m = m_menuCommands;
    m.Bind(QStringLiteral("WindowMinimize"), [this] {
        showMinimized();
        return true;
    });
    m.Bind(QStringLiteral("WindowZoom"), [this] {
        setWindowState(windowState() ^ Qt::WindowMaximized);
        update();
        return true;
    });
    m.Bind(QStringLiteral("FileCloseWindow"), [this] {
        close();
        return true;
    });
    EscapeKey::Runs(*this, [this] {
        // In a search field Escape first takes back the search, as the field's clear button
        // does; typed text is not lost with the window.
        if (SearchField->hasFocus() && !SearchField->text().isEmpty()) {
            SearchField->clear();
            SearchField_TextChanged();
            return;
        }
        close();
    });
    m.Bind(QStringLiteral("EditFind"), [this] {
        ExceptionHandler::Guarded("PhoneBookPlainWD._EditFind_Action", [&] {
            SearchField->setFocus();
            SearchField->selectAll();
        });
        return true;
    });
    m.Bind(QStringLiteral("ContactDialNow"), [this] {
        DialNow();
        return true;
    });
    m.Bind(QStringLiteral("ContactLargeType"), [this] {
        ExceptionHandler::Guarded("PhoneBookPlainWD._ContactLargeType_Action", [&] {
            const qint32 row = List->ListIndex();
            if (row < 0)
                return;
            Globals::LargeType(Globals::DialStringOf(List->topLevelItem(row)->text(NumberColumn)));
        });
        return true;
    });
    m.Bind(QStringLiteral("ContactShowinAddressBook"), [this] {
        OpenCard(false);
        return true;
    });
    m.Bind(QStringLiteral("ContactEditinAddressBook"), [this] {
        OpenCard(true);
        return true;
    });
    m.Bind(QStringLiteral("ContactScheduleDial"), [this] {
        ScheduleDial();
        return true;
    });
    m.Bind(QStringLiteral("ContactSendSMSwithAIMiChat"), [this] {
        ShowSMS();
        return true;
    });
    m.Bind(QStringLiteral("ContactSaveBookmark"), [this] {
        SaveBookmark();
        return true;
    });
    m.SetEnabler([this](Menu& bar) { EnableMenuItems(bar); });
}

void PhoneBookPlainWD::EnableMenuItems(Menu& bar)
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.EnableMenuItems", [&] {
        const auto enable = [&bar](const char* name) {
            if (MenuItem* item = bar.Find(QString::fromLatin1(name)))
                item->SetEnabled(true);
        };
        if (GroupList->currentRow() != 0 || GroupList->selectedItems().isEmpty())
            enable("EditFind");
        const qint32 row = List->ListIndex();
        if (row >= 0) {
            for (const char* name : {"ContactDialNow", "ContactLargeType", "ContactScheduleDial",
                                     "ContactSendSMSwithAIMiChat", "ContactSaveBookmark"})
                enable(name);
            if (!List->topLevelItem(row)->text(IDColumn).isEmpty()) {
                enable("ContactShowinAddressBook");
                enable("ContactEditinAddressBook");
            }
        }
    });
}

void PhoneBookPlainWD::Open()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.Open", [&] {
        openWindow = this;
        PhoneBookWindowView::SetCurrent(this);
        PhoneBookSelectionView::SetCurrent(this);
        SetBottomBorder(24);
        SetRoundBottom(true);
        PhoneBookToolbar1->AppendSearchField(SearchField, QStringLiteral("Search"));
        SetKeyboardOrder();
        if (Preferences::mainTop == 50)
            Preferences::mainTop = 110;
        Preferences::mainWDOpen = true;
        const QPoint stored(BoundedCoordinate(Preferences::mainLeft), BoundedCoordinate(Preferences::mainTop));
        const QSize size = SizeForContent(Preferences::mainWidth, Preferences::mainHeight);
        // The stored frame may suit none of today's screens: the window opens where its
        // title bar can be reached, no larger than its screen, and that is what is stored.
        const QRect placed = WindowPlacement::Current().OnScreen(*this, {stored, size});
        move(placed.topLeft());
        ApplySize(placed.size());
        setWindowTitle(QStringLiteral("Phone Book - ") + CurrentLocation().LocationName);
        UpdateAllViews();
        Globals::SetStatusIdle();
        FollowRunningCall();
        CheckReduced();
        Preferences::Changed();
    });
}

void PhoneBookPlainWD::FollowRunningCall()
{
    if (!CallSession::Current().ModemCallRuns())
        return;
    // The call's animation shows its next frame at its next tick.
    DialBTN->State(4);
    DialBTN->setEnabled(true);
}

void PhoneBookPlainWD::SetKeyboardOrder()
{
    // Tab goes the way the eye reads the window: the search at the top, the groups, the
    // contacts beside them, then the dial field below them.
    setTabOrder(SearchField, GroupList);
    setTabOrder(GroupList, List);
    setTabOrder(List, DialField);
}

void PhoneBookPlainWD::Event_Activate()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.Activate", [&] {
        if (CurrentLocation().AutoHideMain)
            SetHideOnSuspend(true);
        Globals::SelectWindow(this);
    });
}

void PhoneBookPlainWD::SetHideOnSuspend(bool hide) { m_hideOnSuspend = hide; }

void PhoneBookPlainWD::closeEvent(QCloseEvent* event)
{
    Event_Close();
    ActivateDelegation::WindowDelegate::closeEvent(event);
}

void PhoneBookPlainWD::Event_Close()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.Close", [&] {
        if (openWindow != this)
            return;
        openWindow = nullptr;
        PhoneBookWindowView::SetCurrent(nullptr);
        PhoneBookSelectionView::SetCurrent(nullptr);
        SearchPause.reset();
        if (!AppGlobals::calledByQuit)
            Preferences::mainWDOpen = false;
        // A frame that has not settled yet is written with this change.
        m_frameSettled.stop();
        Preferences::Changed();
    });
}

void PhoneBookPlainWD::moveEvent(QMoveEvent* event)
{
    ActivateDelegation::WindowDelegate::moveEvent(event);
    ExceptionHandler::Guarded("PhoneBookPlainWD.Moved", [&] {
        if (openWindow != this)
            return;
        // Where the platform cannot tell the window's place, the place read is none the
        // user chose: the stored one is kept for a platform that can.
        if (!WindowPlacement::Current().Reported())
            return;
        Preferences::mainTop = y();
        Preferences::mainLeft = x();
        m_frameSettled.start();
    });
}

bool PhoneBookPlainWD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Content && event->type() == QEvent::Resize) {
        LayOutContent(static_cast<QResizeEvent*>(event)->size());
        Resized();
    }
    return ActivateDelegation::WindowDelegate::eventFilter(watched, event);
}

void PhoneBookPlainWD::RememberEdgeDistances()
{
    // The controls are placed in the frame they were designed for: their distances to its
    // right and bottom edges are what every later size keeps.
    for (QWidget* control : {static_cast<QWidget*>(List), static_cast<QWidget*>(DialField),
                             static_cast<QWidget*>(StatusTXT), static_cast<QWidget*>(GroupList),
                             static_cast<QWidget*>(SmartSplitter1), static_cast<QWidget*>(DialBTN)}) {
        const QRect r = control->geometry();
        m_edgeDistances.append({control, m_designedSize.width() - (r.x() + r.width()),
                                m_designedSize.height() - (r.y() + r.height())});
    }
    m_listBottomDistance = m_edgeDistances.first().bottom;
}

void PhoneBookPlainWD::LayOutContent(const QSize& size)
{
    // Each control is placed from its distances to the edges, never moved by the change
    // of size: a size below the controls and back again leaves them where they were.
    // Left and top distances are the controls' own positions, which only the splitter moves.
    for (const EdgeDistances& edges : std::as_const(m_edgeDistances)) {
        const Qt::Edges locks = ControlLocks::Of(edges.control);
        QRect r = edges.control->geometry();
        if (locks & Qt::RightEdge) {
            if (locks & Qt::LeftEdge)
                r.setWidth(std::max(0, size.width() - r.x() - edges.right));
            else
                r.moveLeft(size.width() - edges.right - r.width());
        }
        if (locks & Qt::BottomEdge) {
            if (locks & Qt::TopEdge)
                r.setHeight(std::max(0, size.height() - r.y() - edges.bottom));
            else
                r.moveTop(size.height() - edges.bottom - r.height());
        }
        edges.control->setGeometry(r);
    }
}

int PhoneBookPlainWD::ChromeHeight() const
{
    // The toolbar counts whether reduced mode hides it or not: hiding it gives its room to
    // the content and leaves the window's size alone.
    const int menuBar = MenuBar->heightForWidth(width());
    return (menuBar >= 0 ? menuBar : MenuBar->sizeHint().height()) + PhoneBookToolbar1->sizeHint().height();
}

int PhoneBookPlainWD::ContentHeight() const { return height() - ChromeHeight(); }

void PhoneBookPlainWD::Resized()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.Resized", [&] {
        SetListColumnWidths();
        if (openWindow != this)
            return;
        Preferences::mainWidth = width();
        // Reduced, the window can be lower than its bars: what is stored must still open a
        // reduced window, where a height of 0 or less counts as no stored size.
        Preferences::mainHeight = std::max(1, ContentHeight());
        CheckReduced();
        m_frameSettled.start();
    });
}

QSize PhoneBookPlainWD::SizeForContent(int width, int height) const
{
    if (width <= 0 || height <= 0) {
        width = m_designedSize.width();
        height = m_designedSize.height();
    }
    // A stored size may be anything a settings file holds: sums are taken in 64 bits and
    // bounded by the window's largest size.
    const qint64 chrome = ChromeHeight();
    return {int(std::clamp<qint64>(width, minimumWidth(), maximumWidth())),
            int(std::clamp<qint64>(qint64(height) + chrome, chrome, maximumHeight()))};
}

void PhoneBookPlainWD::ApplySize(const QSize& size)
{
    const int chrome = ChromeHeight();
    resize(size);
    // Before the window is shown its layout has not run yet: give the content its size now.
    if (!isVisible())
        Content->resize(size.width(), size.height() - chrome);
}

void PhoneBookPlainWD::SetListColumnWidths()
{
    const int width = List->viewport()->width();
    const int numberShare = width - width * 50 / 100 - width * 20 / 100;
    // A full international number shows whole at the user's font: the number column takes
    // that room from the name and the label, up to half the list. A longer number (with an
    // extension or a PIN) is elided with "…" and shown whole in its tool tip.
    const int numberRoom = List->ColumnWidthFor(NumberColumn, QStringLiteral("+44 20 7946 0958"));
    if (numberRoom <= numberShare) {
        List->setColumnWidth(NameColumn, width * 50 / 100);
        List->setColumnWidth(LabelColumn, width * 20 / 100);
        List->setColumnWidth(NumberColumn, numberShare);
        return;
    }
    const int number = std::max(numberShare, std::min(numberRoom, width / 2));
    const int rest = width - number;
    List->setColumnWidth(NameColumn, rest * 50 / 70);
    List->setColumnWidth(LabelColumn, rest - rest * 50 / 70);
    List->setColumnWidth(NumberColumn, number);
}

void PhoneBookPlainWD::CheckReduced()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.CheckReduced", [&] {
        // The list's height in the window's normal layout, whatever reduced mode hides now:
        // hiding or showing the toolbar then cannot switch the mode back.
        const int listHeight = ContentHeight() - m_listBottomDistance;
        if (listHeight <= 10 && !Reduced) {
            Reduced = true;
            GroupList->hide();
            SmartSplitter1->hide();
            List->hide();
            if (!ToolbarHidden)
                PhoneBookToolbar1->hide();
        } else if (listHeight >= 11 && Reduced) {
            Reduced = false;
            GroupList->show();
            SmartSplitter1->show();
            List->show();
            if (!ToolbarHidden) {
                PhoneBookToolbar1->show();
                // Shown from within the window's own layout pass, the toolbar would keep the
                // empty item layout it was given while squeezed: lay its items out anew.
                PhoneBookToolbar1->layout()->invalidate();
            }
        }
    });
}

// Views.

void PhoneBookPlainWD::UpdateAllViews()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.UpdateAllViews", [&] {
        // The group shown is shown again by what it is: the change may have put groups before it.
        const std::optional<ListedGroup> shown = ShownGroup();
        KeepingThePick([&] {
            if (Globals::NeedUpdate)
                Globals::UpdateAddressBook();
            UpdateGroupsView();
            UpdateView();
            const QScopedValueRollback<bool> restoring(m_refreshRestoresGroup, true);
            if (shown)
                GroupList->setCurrentRow(GroupRowOf(*shown));
            else
                RestoreSelectedGroup();
        });
    });
}

void PhoneBookPlainWD::KeepingThePick(const std::function<void()>& refill)
{
    const std::optional<RowPick> pick = m_fieldPick;
    refill();
    if (!pick)
        return;
    const qint32 row = RowOfPick(*pick);
    if (row >= 0) {
        // The row that shows the number picked, wherever numbers added or removed put it.
        List->SetListIndex(row);
        List->scrollTo(List->model()->index(row, 0));
        return;
    }
    // The number is listed no more (the card gone or out of the group, the number removed or
    // edited): the field keeps the number picked, and a press reads the card, dialling it only
    // where the card still holds it. A recent call no longer listed leaves its number as typed.
    if (pick->phone.card)
        m_fieldPick = pick;
    else
        m_fieldPick.reset();
}

std::optional<PhoneBookPlainWD::ListedGroup> PhoneBookPlainWD::ShownGroup() const
{
    const QList<QListWidgetItem*> selected = GroupList->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    switch (GroupList->row(selected.first())) {
    case 0: return ListedGroup{ListedGroup::RecentCalls, {}};
    case 1: return ListedGroup{ListedGroup::All, {}};
    default: return ListedGroup{ListedGroup::Group, selected.first()->text()};
    }
}

qint32 PhoneBookPlainWD::GroupRowOf(const ListedGroup& group) const
{
    if (group.kind == ListedGroup::RecentCalls)
        return 0;
    // A group of the name of a row before the groups ("All") is a group still.
    for (int row = 2; group.kind == ListedGroup::Group && row < GroupList->count(); ++row) {
        if (GroupList->item(row)->text() == group.name)
            return row;
    }
    return 1;
}

void PhoneBookPlainWD::UpdateGroupsView()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.UpdateGroupsView", [&] {
        const auto groups = Globals::Groups;
        if (!groups)
            return;
        const QSignalBlocker blocker(GroupList);
        GroupList->clear();
        const auto addRow = [this](const QString& text, const QPixmap& picture) {
            auto* item = new QListWidgetItem(text, GroupList);
            if (!picture.isNull())
                item->setIcon(QIcon(picture));
            item->setSizeHint(QSize(0, 22));
        };
        addRow(QStringLiteral("Recent Calls"), ProjectResources::RecallPic());
        for (qint32 i = 0; i < groups->GroupCount(); ++i) {
            const AddressBookGroupRef group = groups->Group(i);
            addRow(group ? group->name : QStringLiteral("All"), ProjectResources::GroupPic());
        }
    });
}

void PhoneBookPlainWD::UpdateView()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.UpdateView", [&] {
        const QList<QListWidgetItem*> selected = GroupList->selectedItems();
        if (selected.isEmpty())
            return;
        const int r = GroupList->row(selected.first());
        const auto groups = Globals::Groups;
        if (r <= 0 || !groups || r - 1 >= groups->GroupCount())
            return;
        const auto contacts = groups->Contacts(r - 1);
        if (searchFIlter && (!m_searchFields || !m_searchFields->IsOf(contacts)))
            m_searchFields.emplace(contacts);
        List->ClearAllRows();
        const AddressBookContactRef me = AddressBook::Current().Me();
        PhoneBookContactRows::Look look{CurrentLocation().LastNameFirst, me ? me->uniqueId : QString(),
                                        QIcon(ProjectResources::MePic()), QIcon(ProjectResources::CompanyPic()),
                                        QIcon(ProjectResources::PersonPic())};
        m_contactRows = std::make_shared<const PhoneBookContactRows>(contacts, std::move(look),
                                                                     searchFIlter ? &*searchFIlter : nullptr,
                                                                     m_searchFields ? &*m_searchFields : nullptr);
        List->fillRows(m_contactRows);
    });
}

std::optional<QString> PhoneBookPlainWD::SearchedGroup() const
{
    const QList<QListWidgetItem*> selected = GroupList->selectedItems();
    const auto groups = Globals::Groups;
    if (!searchFIlter || selected.isEmpty() || !groups)
        return std::nullopt;
    const int r = GroupList->row(selected.first());
    if (r <= 0 || r - 1 >= groups->GroupCount())
        return std::nullopt;
    const AddressBookGroupRef group = groups->Group(r - 1);
    return group ? group->name : QString();
}

void PhoneBookPlainWD::OfferSearchFields(ContactSearchFields fields)
{
    if (searchFIlter)
        m_searchFields.emplace(std::move(fields));
}

void PhoneBookPlainWD::RestoreSelectedGroup()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.RestoreSelectedGroup", [&] {
        const qint32 stored = Preferences::currentGroup;
        GroupList->setCurrentRow(stored >= 0 && stored <= GroupList->count() - 1 ? stored : 0);
    });
}

void PhoneBookPlainWD::UpdateRecentView()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.UpdateRecentView", [&] {
        List->ClearAllRows();
        m_contactRows.reset();
        const qsizetype count =
            std::min<qsizetype>(Globals::RecentNumbers.size(), CurrentLocation().MenuRecentNumber);
        QList<iListBoxRow> rows;
        for (qsizetype i = 0; i < count; ++i) {
            const RecentCallEntry& entry = Globals::RecentNumbers.at(i);
            iListBoxRow row = iListBoxAternate::NewRow({entry.name});
            const QPixmap* picture = nullptr;
            switch (entry.type) {
            case 0: picture = &ProjectResources::TypedPic(); break;
            case 1: picture = &ProjectResources::PersonPic(); break;
            case 2: picture = &ProjectResources::CompanyPic(); break;
            case 3: picture = &ProjectResources::MePic(); break;
            default: break;
            }
            if (picture && !picture->isNull())
                row.setIcon(NameColumn, QIcon(*picture));
            row.setText(LabelColumn, entry.location);
            row.setTextAlignment(LabelColumn, Qt::AlignRight | Qt::AlignVCenter);
            row.setText(NumberColumn, entry.number);
            row.setText(KindColumn, QString::number(entry.type));
            row.setText(IDColumn, entry.ID);
            rows.append(std::move(row));
        }
        List->addRows(rows);
    });
}

void PhoneBookPlainWD::GetCurrentRowNumber()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.GetCurrentRowNumber", [&] {
        const qint32 row = List->ListIndex();
        if (row >= 0)
            SetPickedNumber(List->topLevelItem(row)->text(NumberColumn), PickOfRow(row));
    });
}

void PhoneBookPlainWD::SetPickedNumber(const QString& number, std::optional<RowPick> pick)
{
    DialField->setText(number);
    m_fieldPick = std::move(pick);
}

// Selecting and dialling.

void PhoneBookPlainWD::List_Change()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.List_Change", [&] {
        GetCurrentRowNumber();
        // A row the user no longer picks leaves its number in the field as typed.
        if (List->ListIndex() < 0)
            m_fieldPick.reset();
        UpdateToolbarItems();
    });
}

void PhoneBookPlainWD::UpdateToolbarItems()
{
    const qint32 row = List->ListIndex();
    PhoneBookToolbar1->showCardItem->setEnabled(row >= 0
                                                && !List->topLevelItem(row)->text(IDColumn).isEmpty());
    PhoneBookToolbar1->scheduleItem->setEnabled(row >= 0);
    PhoneBookToolbar1->sendSMSItem->setEnabled(row >= 0);
}

void PhoneBookPlainWD::DialField_TextChange()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.DialField_TextChange", [&] {
        // Whatever changed the text, typing or a program, it no longer is a row's number.
        m_fieldPick.reset();
        if (DialField->TextIsClean) {
            DialField->TextIsClean = false;
        } else {
            const QString dialString = Globals::DialStringOf(DialField->text().toUpper());
            // The rewrite is not one more change to handle: run through the rules twice, a
            // dial string would gain its prefixes twice.
            const QSignalBlocker blocker(DialField);
            DialField->setText(dialString);
            DialField->setCursorPosition(static_cast<int>(dialString.size()));
        }
        // A running modem call can be hung up from the window whatever the field holds.
        DialBTN->setEnabled(!DialField->text().isEmpty() || CallSession::Current().ModemCallRuns());
    });
}

bool PhoneBookPlainWD::DialField_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("PhoneBookPlainWD.DialField_KeyDown", [&] {
        if (IsReturnOrEnter(key) && !DialField->text().isEmpty() && !Globals::ModemBusy())
            DialBTN->Press();
        const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
        // Keys that do not edit leave the next change (a selected row's number) to be
        // rewritten; among the control keys only a Backspace that has something to delete
        // changes the text.
        const bool backspaceDeletes =
            code == 8 && (DialField->hasSelectedText() || DialField->cursorPosition() > 0);
        if (code > 31)
            List->SetListIndex(-1);
        else if (!backspaceDeletes)
            DialField->TextIsClean = false;
        return false;
    });
}

bool PhoneBookPlainWD::List_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("PhoneBookPlainWD.List_KeyDown", [&] {
        const qint32 row = List->ListIndex();
        if (row < 0)
            return false;
        if (IsReturnOrEnter(key) && !List->topLevelItem(row)->text(NumberColumn).isEmpty()
            && !Globals::ModemBusy())
            DialBTN->Press();
        return false;
    });
}

void PhoneBookPlainWD::List_DoubleClick()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.List_DoubleClick", [&] {
        if (CurrentLocation().dblClickDial && !Globals::ModemBusy())
            DialBTN->Press();
    });
}

void PhoneBookPlainWD::DialBTN_Action()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.DialBTN_Action", [&] {
        if (DialBTN->State() != 0) {
            Globals::HangUpPhone(ConnectionClosed);
            return;
        }
        // A press at rest while a modem is set up or hung up is turned away like Return:
        // dialling would cut off the call being set up.
        if (Globals::ModemBusy())
            return;
        // The call is the one asked for now: the row's card, its name and what the field holds
        // are taken here, whatever is selected or typed while the card is read.
        const qint32 row = List->ListIndex();
        const QString dialString = DialField->text();
        // A number that a refresh left in the field after the list stopped showing its card's
        // phone is still the card's: it is dialled as the card holds it, never as if typed.
        const std::optional<RowPick> pick = row >= 0 ? PickOfRow(row) : m_fieldPick;
        if (!pick) {
            DialFieldNumber(dialString, QStringLiteral("main"), dialString, dialString, 0, QString(), true);
            return;
        }
        const bool recent = row < 0 || (GroupList->currentRow() > 0 && !GroupList->selectedItems().isEmpty());
        if (row >= 0 && GroupList->currentRow() <= 0) {
            DialFieldNumber(pick->name, pick->phone.label, pick->phone.shown, dialString, pick->kind, pick->ID, recent);
            return;
        }
        // The card may have changed since the list showed it (a folder inotify does not
        // watch, a refresh still waiting): the number shown is dialled once its file is read
        // and found to hold it still; a number it no longer holds is told, and not dialled.
        Globals::CardNumberNow(
            pick->phone, pick->name + QStringLiteral(" (") + pick->phone.label + QStringLiteral(")"),
            [window = QPointer<PhoneBookPlainWD>(this), pick = *pick, dialString, recent](const QString& number) {
                // A call begun while the card was read (a second click) goes on undisturbed.
                if (!window || Globals::ModemBusy())
                    return;
                window->DialFieldNumber(pick.name, pick.phone.label, number, dialString, pick.kind, pick.ID, recent);
            });
    });
}

void PhoneBookPlainWD::DialFieldNumber(const QString& name, const QString& label, const QString& number,
                                       const QString& dialString, qint32 kind, const QString& ID, bool recent)
{
    if (!Globals::DialNumber(name + QStringLiteral(" (") + label + QStringLiteral(")"), dialString)) {
        Globals::ModemError();
        return;
    }
    if (recent)
        Globals::AddRecent(kind, name, label, number, ID);
}

void PhoneBookPlainWD::DialNow()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.DialNow", [&] {
        const qint32 row = List->ListIndex();
        if (Globals::ModemBusy() || row < 0)
            return;
        const RowPick pick = PickOfRow(row);
        if (GroupList->currentRow() > 0) {
            Globals::DialCardPhone(pick.phone, pick.kind, pick.name, pick.phone.label);
            return;
        }
        const QString nameText = pick.name + QStringLiteral(" (") + pick.phone.label + QStringLiteral(")");
        if (!Globals::DialNumber(nameText, Globals::DialStringOf(pick.phone.shown))) {
            Globals::ModemError();
            return;
        }
        Globals::AddRecent(pick.kind, pick.name, pick.phone.label, pick.phone.shown, pick.ID);
    });
}

PhoneBookPlainWD::RowPick PhoneBookPlainWD::PickOfRow(qint32 row)
{
    const iListBoxRow* contact = List->topLevelItem(GetRelatedContactRow(row));
    const QString name = contact->text(NameColumn);
    return {CardPhoneOfRow(row), name, name.isEmpty() ? 0 : contact->text(KindColumn).toInt(),
            List->topLevelItem(row)->text(IDColumn)};
}

qint32 PhoneBookPlainWD::RowOfPick(const RowPick& pick)
{
    if (m_contactRows)
        return m_contactRows->RowOf(pick.phone);
    // The recent calls are few, and each row shows its call whole.
    for (qint32 row = 0; row < List->topLevelItemCount(); ++row) {
        const iListBoxRow* call = List->topLevelItem(row);
        if (call->text(NameColumn) == pick.name && call->text(LabelColumn) == pick.phone.label
            && call->text(NumberColumn) == pick.phone.shown && call->text(IDColumn) == pick.ID)
            return row;
    }
    return -1;
}

Globals::CardPhone PhoneBookPlainWD::CardPhoneOfRow(qint32 row)
{
    const iListBoxRow* selected = List->topLevelItem(row);
    return {ListRowCard(row), selected->text(LabelColumn), selected->text(NumberColumn)};
}

qint32 PhoneBookPlainWD::GetRelatedContactRow(qint32 row)
{
    return ExceptionHandler::Guarded("PhoneBookPlainWD.GetRelatedContactRow", [&]() -> qint32 {
        for (qint32 r = row; r >= 0; --r) {
            const iListBoxRow* item = List->topLevelItem(r);
            if (item && !item->text(NameColumn).isEmpty())
                return r;
        }
        return 0;
    });
}

// Contact actions.

QString PhoneBookPlainWD::RowName(qint32 row)
{
    const iListBoxRow* item = List->topLevelItem(GetRelatedContactRow(row));
    return item ? item->text(NameColumn) : QString();
}

QString PhoneBookPlainWD::NameText(qint32 row)
{
    return RowName(row) + QStringLiteral(" (") + List->topLevelItem(row)->text(LabelColumn)
           + QStringLiteral(")");
}

QString PhoneBookPlainWD::DialLink(qint32 row)
{
    return QStringLiteral("telvanta://com.velnorware.telvanta?action=ask&name=")
           + Globals::URLencode(NameText(row)) + QStringLiteral("&phone=")
           + Globals::URLencode(List->topLevelItem(row)->text(NumberColumn));
}

QString PhoneBookPlainWD::List_DragRow(qint32 row)
{
    return ExceptionHandler::Guarded("PhoneBookPlainWD.List_DragRow", [&]() -> QString {
        if (!List->topLevelItem(row))
            return {};
        return DialLink(row);
    });
}

bool PhoneBookPlainWD::List_ConstructContextualMenu(QMenu* base)
{
    return ExceptionHandler::Guarded("PhoneBookPlainWD.List_ConstructContextualMenu", [&] {
        const qint32 row = List->ListIndex();
        if (row < 0)
            return false;
        const auto add = [&](const QString& text, qint32 tag) {
            QAction* item = base->addAction(text);
            item->setData(tag);
        };
        add(QStringLiteral("Dial Now"), 0);
        add(QStringLiteral("Large Type"), 1);
        add(QStringLiteral("Copy to Clipboard"), 2);
        base->addSeparator();
        if (!List->topLevelItem(row)->text(IDColumn).isEmpty()) {
            add(QStringLiteral("Show in Address Book"), 3);
            add(QStringLiteral("Edit in Address Book"), 4);
        }
        add(QStringLiteral("Schedule Dial with iCal\u2026"), 5);
        add(QStringLiteral("Send SMS with AIM/iChat\u2026"), 6);
        add(QStringLiteral("Save Bookmark\u2026"), 7);
        connect(base, &QMenu::triggered, this, [this](QAction* item) { List_ContextualMenuAction(item); });
        return true;
    });
}

bool PhoneBookPlainWD::List_ContextualMenuAction(QAction* item)
{
    return ExceptionHandler::Guarded("PhoneBookPlainWD.List_ContextualMenuAction", [&] {
        const qint32 row = List->ListIndex();
        if (row < 0 || !item->data().isValid())
            return true;
        switch (item->data().toInt()) {
        case 0: DialNow(); break;
        case 1: m_menuCommands.Invoke(QStringLiteral("ContactLargeType"), -1); break;
        case 2: QApplication::clipboard()->setText(List->topLevelItem(row)->text(NumberColumn)); break;
        case 3: OpenCard(false); break;
        case 4: OpenCard(true); break;
        case 5: ScheduleDial(); break;
        case 6: ShowSMS(); break;
        case 7: SaveBookmark(); break;
        default: break;
        }
        return true;
    });
}

void PhoneBookPlainWD::OpenCard(bool edit)
{
    ExceptionHandler::Guarded(edit ? "PhoneBookPlainWD._ContactEditinAddressBook_Action"
                                   : "PhoneBookPlainWD._ContactShowinAddressBook_Action",
                              [&] {
                                  const qint32 row = List->ListIndex();
                                  if (row < 0)
                                      return;
                                  const AddressBookContactRef card = ListRowCard(row);
                                  AddressBookCardLink::Open(List->topLevelItem(row)->text(IDColumn),
                                                            card ? card->sourceFile : QString());
                              });
}

void PhoneBookPlainWD::ScheduleDial()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.ScheduleDial", [&] {
        const qint32 row = List->ListIndex();
        if (row >= 0)
            Globals::ShowiCalEvent(NameText(row), List->topLevelItem(row)->text(NumberColumn));
    });
}

void PhoneBookPlainWD::ShowSMS()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.ShowSMS", [&] {
        const qint32 row = List->ListIndex();
        if (row >= 0)
            Globals::SendSMS(NameText(row), List->topLevelItem(row)->text(NumberColumn));
    });
}

void PhoneBookPlainWD::SaveBookmark()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.SaveBookmark", [&] {
        const qint32 row = List->ListIndex();
        if (row < 0 || bookmarkDialog)
            return;
        const QString link = DialLink(row);
        // A name is one file name: a "/" in it would stand for a folder.
        const QString suggested = NameText(row).replace(QLatin1Char('/'), QLatin1Char('-'))
                                  + QStringLiteral(".inetloc");
        auto* dialog = new QFileDialog(this, QStringLiteral("Save"),
                                       QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->selectFile(suggested);
        connect(dialog, &QFileDialog::fileSelected, this, [link](const QString& path) {
            ExceptionHandler::Guarded("PhoneBookPlainWD.SaveBookmark", [&] { WriteBookmark(path, link); });
        });
        bookmarkDialog = dialog;
        dialog->open();
    });
}

bool PhoneBookPlainWD::WriteBookmark(const QString& path, const QString& link)
{
    // Names such as "Dr. Who (work)" have a dot of their own: only the bookmark's own
    // extension counts as one.
    QString target = path;
    if (!target.endsWith(QStringLiteral(".inetloc"), Qt::CaseInsensitive))
        target += QStringLiteral(".inetloc");
    OrderedDict bookmark;
    bookmark.Insert(QStringLiteral("URL"), link);
    return PropertyList::WriteFile(target, QVariant::fromValue(bookmark));
}

// Toolbar, group list and splitter.

void PhoneBookPlainWD::GroupList_Change()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.GroupList_Change", [&] {
        const QList<QListWidgetItem*> selected = GroupList->selectedItems();
        const int r = selected.isEmpty() ? -1 : GroupList->row(selected.first());
        if (r < 0) {
            RestoreSelectedGroup();
            if (!GroupList->selectedItems().isEmpty() && GroupList->currentRow() >= 1) {
                SearchField->setEnabled(true);
                UpdateView();
            }
            return;
        }
        Preferences::currentGroup = r;
        Preferences::Changed();
        // The user's own choice of a group starts another number.
        if (!m_refreshRestoresGroup)
            DialField->setText(QString());
        SearchField->setEnabled(r >= 1);
        if (r == 0)
            UpdateRecentView();
        else
            UpdateView();
    });
}

void PhoneBookPlainWD::SmartSplitter1_Open()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.SmartSplitter1_Open", [&] {
        SmartSplitter1->attachNearbyControls();
        SmartSplitter1->setPosition(Preferences::splitPosition);
        SmartSplitter1->grip.handleDimple = true;
        SmartSplitter1->grip.handleCount = 1;
        SmartSplitter1->grip.handleLarge = true;
        SetListColumnWidths();
    });
}

void PhoneBookPlainWD::SmartSplitter1_Moved(int)
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.SmartSplitter1_Moved", [&] {
        Preferences::splitPosition = SmartSplitter1->position();
        Preferences::Changed();
        SetListColumnWidths();
    });
}

void PhoneBookPlainWD::PhoneBookToolbar1_Action(QAction* item)
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.PhoneBookToolbar1_Action", [&] {
        const QString name = item->objectName();
        if (name == QLatin1String("groupsItem")) {
            const int p = SmartSplitter1->position();
            if (p > 2) {
                lastSplitPosition = p;
                SmartSplitter1->setPosition(2);
            } else if (lastSplitPosition > 2) {
                SmartSplitter1->setPosition(lastSplitPosition);
            } else {
                SmartSplitter1->setPosition(140);
            }
        } else if (name == QLatin1String("showCardItem")) {
            OpenCard(item->text() == QLatin1String("Edit Card"));
        } else if (name == QLatin1String("scheduleItem")) {
            ScheduleDial();
        } else if (name == QLatin1String("sendSMSItem")) {
            ShowSMS();
        } else if (name == QLatin1String("showLogItem")) {
            SubsystemServices::Current().ShowLogWindow();
        }
    });
}

void PhoneBookPlainWD::RefreshLocationsTBMenu()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.RefreshLocationsTBMenu", [&] {
        auto* menu = new QMenu(PhoneBookToolbar1);
        for (qint32 i = 0; i < Preferences::Locations.size(); ++i) {
            QAction* item = menu->addAction(MenuCaption(Preferences::Locations.at(i)->LocationName));
            item->setData(i);
            item->setCheckable(true);
            if (i == Preferences::cl) {
                item->setChecked(true);
                LocationsTBSelItem = item;
            }
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("Edit Locations\u2026"));
        // The location may have been switched elsewhere (File > Location) since the menu was
        // filled: the check follows the current one whenever the menu comes up.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { CheckCurrentLocationItem(menu); });
        PhoneBookToolbar1->SetItemMenu(PhoneBookToolbar1->locationsItem, menu);
    });
}

void PhoneBookPlainWD::CheckCurrentLocationItem(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        if (!item->isCheckable())
            continue;
        const bool current = item->data().toInt() == Preferences::cl;
        item->setChecked(current);
        if (current)
            LocationsTBSelItem = item;
    }
}

void PhoneBookPlainWD::PhoneBookToolbar1_DropDownMenuAction(QAction* item, QAction* hitItem)
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.PhoneBookToolbar1_DropDownMenuAction", [&] {
        if (item->objectName() != QLatin1String("locationsItem") || !item->menu())
            return;
        if (hitItem == item->menu()->actions().last()) {
            SubsystemServices::Current().ShowPreferencesWindow();
            return;
        }
        CheckCurrentLocationItem(item->menu());
        if (hitItem == LocationsTBSelItem) {
            // The current location chosen again is a choice too: the settings file may
            // name another copy's choice meanwhile.
            Preferences::CurrentLocationChosen();
            Preferences::Changed();
            return;
        }
        if (LocationsTBSelItem)
            LocationsTBSelItem->setChecked(false);
        hitItem->setChecked(true);
        LocationsTBSelItem = hitItem;
        Globals::ActivateLocation(hitItem->data().toInt());
    });
}

// Search.

void PhoneBookPlainWD::SearchField_TextChanged()
{
    ExceptionHandler::Guarded("PhoneBookPlainWD.SearchField_TextChanged", [&] {
        const QString text = SearchField->text();
        if (text.isEmpty()) {
            searchFIlter.reset();
            m_searchFields.reset();
        } else {
            searchFIlter.emplace(text);
        }
        SearchPause = std::make_unique<SearchTimer>();
        SearchField->setClearButtonEnabled(!text.isEmpty());
    });
}

// What call control writes into the window.

void PhoneBookPlainWD::SetStatusText(const QString& text) { StatusTXT->setText(text); }

void PhoneBookPlainWD::SetDialButtonEnabled(bool enabled) { DialBTN->setEnabled(enabled); }

void PhoneBookPlainWD::SetDialButtonState(qint32 state) { DialBTN->State(state); }

void PhoneBookPlainWD::ClearListSelection() { List->SetListIndex(-1); }

void PhoneBookPlainWD::SetDialFieldText(const QString& text) { DialField->setText(text); }

void PhoneBookPlainWD::FocusDialField() { DialField->setFocus(); }

void PhoneBookPlainWD::SelectGroupRow(qint32 row) { GroupList->setCurrentRow(row); }

void PhoneBookPlainWD::ClearSearch()
{
    if (SearchField->text().isEmpty() && !searchFIlter)
        return;
    SearchField->clear();
    SearchField->setClearButtonEnabled(false);
    searchFIlter.reset();
    m_searchFields.reset();
    // The pending refill would clear the selection that the caller is about to make.
    SearchPause.reset();
    UpdateView();
}

qint32 PhoneBookPlainWD::ListRowCount() const { return List->topLevelItemCount(); }

QString PhoneBookPlainWD::ListCell(qint32 row, qint32 column) const
{
    return List->cellText(row, column);
}

AddressBookContactRef PhoneBookPlainWD::ListRowCard(qint32 row) const
{
    const iListBoxRow* item = List->topLevelItem(row);
    return item ? item->data(IDColumn, CardRole).value<AddressBookContactRef>() : nullptr;
}

void PhoneBookPlainWD::SelectListRowAtTop(qint32 row)
{
    List->SetListIndex(row);
    if (List->topLevelItem(row))
        List->scrollTo(List->model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void PhoneBookPlainWD::FocusDialFieldAtEnd()
{
    DialField->setFocus();
    DialField->setCursorPosition(DialField->text().length());
}

bool PhoneBookPlainWD::RecentCallsViewShown() const
{
    return !GroupList->selectedItems().isEmpty() && GroupList->currentRow() == 0;
}
