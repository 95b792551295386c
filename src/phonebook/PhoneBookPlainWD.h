#pragma once

#include "dialing/PhoneBookWindowView.h"
#include "phonebook/CardNumberNow.h"
#include "phonebook/ContactSearch.h"
#include "phonebook/ContactSearchFields.h"
#include "phonebook/PhoneBookSelectionView.h"
#include "phonebook/SearchTimer.h"
#include "shell/MenuCommandTarget.h"
#include "shell/MenuHandlers.h"
#include "toolkit/WindowDelegate.h"

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class DialButton;
class PhoneBookContactRows;
class PhoneBookList;
class PhoneBookToolbar;
class PhoneEditField;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class SmartSplitter;

// The Phone Book window: the groups on the left, the contacts of the chosen group (or the
// recent calls) on the right, the dial field, the status line and the Dial button below,
// and a toolbar with the search field. There is at most one; it deletes itself when closed.
class PhoneBookPlainWD : public ActivateDelegation::WindowDelegate,
                         public PhoneBookWindowView,
                         public PhoneBookSelectionView,
                         public MenuCommandTarget {
    Q_OBJECT
public:
    // How long the frame stands still after a move or a resize before it is written.
    static constexpr int FrameSettleMs = 300;

    // The open window, or null.
    static PhoneBookPlainWD* Instance();
    // Shows the one window, creating and opening it when none is open.
    static PhoneBookPlainWD* Show();
    // Fills the program's hooks for the Phone Book window with this window's operations.
    static void InstallServices();

    ~PhoneBookPlainWD() override;

    // Properties.
    std::optional<ContactSearch> searchFIlter;
    std::unique_ptr<SearchTimer> SearchPause;
    bool Reduced = false;
    QPointer<QAction> LocationsTBSelItem;
    qint32 lastSplitPosition = 0;
    bool ToolbarHidden = false;

    // Controls.
    PhoneBookList* List = nullptr;
    PhoneEditField* DialField = nullptr;
    QLabel* StatusTXT = nullptr;
    QListWidget* GroupList = nullptr;
    SmartSplitter* SmartSplitter1 = nullptr;
    DialButton* DialBTN = nullptr;
    PhoneBookToolbar* PhoneBookToolbar1 = nullptr;
    QLineEdit* SearchField = nullptr;
    QMenuBar* MenuBar = nullptr;
    QWidget* Content = nullptr;

    // Operations.
    void GetCurrentRowNumber();
    void CheckReduced();
    void UpdateAllViews();
    void UpdateGroupsView();
    void UpdateView();
    // Runs refill, a refresh of the lists that the user did not ask for, and picks again the
    // row whose number the dial field holds where the lists still show its card's phone.
    void KeepingThePick(const std::function<void()>& refill);
    // Where a search narrows the contacts shown, the group whose contacts they are: a null
    // text for "All"; nothing where no search narrows them or Recent Calls is shown.
    std::optional<QString> SearchedGroup() const;
    // The search fields of a list about to be shown, gathered aside with the snapshot it
    // belongs to, so that the refill takes them rather than gathering them on the event loop.
    void OfferSearchFields(ContactSearchFields fields);
    void RestoreSelectedGroup();
    void UpdateRecentView() override;
    void DialNow();
    void ScheduleDial();
    void ShowSMS();
    qint32 GetRelatedContactRow(qint32 row);
    void SaveBookmark();
    void RefreshLocationsTBMenu();

    // Handlers.
    void List_Change();
    void List_DoubleClick();
    bool List_KeyDown(const QString& key);
    QString List_DragRow(qint32 row);
    bool List_ConstructContextualMenu(QMenu* base);
    bool List_ContextualMenuAction(QAction* item);
    void DialField_TextChange();
    bool DialField_KeyDown(const QString& key);
    void DialBTN_Action();
    // Dials dialString, what the dial field held when the call was asked for (or the card's
    // number as it is now), as the call to name (label), the number of a row or what was
    // typed, and puts it in Recent Calls where recent says so.
    void DialFieldNumber(const QString& name, const QString& label, const QString& number,
                         const QString& dialString, qint32 kind, const QString& ID, bool recent);
    void GroupList_Change();
    void SmartSplitter1_Open();
    void SmartSplitter1_Moved(int distance);
    void PhoneBookToolbar1_Action(QAction* item);
    void PhoneBookToolbar1_DropDownMenuAction(QAction* item, QAction* hitItem);
    void SearchField_TextChanged();

    // The contact's name, label and number of a row, and the name text the commands use.
    QString RowName(qint32 row);
    QString NameText(qint32 row);
    // The dial link of a row, with "&" as written in a link or in a bookmark file.
    QString DialLink(qint32 row);
    // The file dialog of the last Save Bookmark while it is open.
    QPointer<QFileDialog> bookmarkDialog;
    // Writes a bookmark file of link at path (".inetloc" added unless the name ends in
    // it); false when it could not be written.
    static bool WriteBookmark(const QString& path, const QString& link);

    // PhoneBookWindowView.
    void SetStatusText(const QString& text) override;
    void SetDialButtonEnabled(bool enabled) override;
    void SetDialButtonState(qint32 state) override;
    void ClearListSelection() override;
    void SetDialFieldText(const QString& text) override;
    void FocusDialField() override;
    bool RecentCallsViewShown() const override;

    // PhoneBookSelectionView.
    void SelectGroupRow(qint32 row) override;
    void ClearSearch() override;
    qint32 ListRowCount() const override;
    QString ListCell(qint32 row, qint32 column) const override;
    AddressBookContactRef ListRowCard(qint32 row) const override;
    void SelectListRowAtTop(qint32 row) override;
    void FocusDialFieldAtEnd() override;

    const MenuHandlers& MenuCommands() const override { return m_menuCommands; }

    // Hides the window while the program is in the background.
    void SetHideOnSuspend(bool hide);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PhoneBookPlainWD();

    void CreateControls();
    void AddMenuHandlers();
    void EnableMenuItems(class Menu& bar);
    void Open();
    // Tab from the search field through the group list and the contact list to the dial
    // field; the search field is the toolbar's once the window opens.
    void SetKeyboardOrder();
    void Event_Activate();
    void Event_Close();
    void Resized();
    // The phone a contact row shows: its card, label and number.
    Globals::CardPhone CardPhoneOfRow(qint32 row);
    // A row whose number went into the dial field, as the row showed it: its card's phone (no
    // card for a recent call), and the name and kind of the contact or call.
    struct RowPick {
        Globals::CardPhone phone;
        QString name;
        qint32 kind = 0;
        QString ID;
    };
    RowPick PickOfRow(qint32 row);
    // The row of the list that shows pick now: the card's by its identity, the label and the
    // number shown, else the recent call that shows the same; -1 where none does.
    qint32 RowOfPick(const RowPick& pick);
    // Puts a number into the dial field as pick's, which the field's next change drops.
    void SetPickedNumber(const QString& number, std::optional<RowPick> pick);
    // What a row of the group list shows, by what it is rather than where it stands: a
    // change of the book may put groups before it.
    struct ListedGroup {
        enum Kind { RecentCalls, All, Group } kind;
        QString name; // of a group, the one group of that name
    };
    // The group list's selected row, by what it shows; nothing where no row is selected.
    std::optional<ListedGroup> ShownGroup() const;
    // The row of the group list that shows group now; All where a group is gone, as All
    // lists its cards still.
    qint32 GroupRowOf(const ListedGroup& group) const;
    void RememberEdgeDistances();
    void LayOutContent(const QSize& size);
    // The menu bar's and the toolbar's height, and the window's height without them: the
    // content height that is stored and that reduced mode is decided from.
    int ChromeHeight() const;
    int ContentHeight() const;
    // The window's size for a stored content size: the designed size where none is
    // stored, within the window's own limits.
    QSize SizeForContent(int width, int height) const;
    void ApplySize(const QSize& size);
    void SetListColumnWidths();
    void UpdateToolbarItems();
    void OpenCard(bool edit);
    // A window opened while a modem call runs offers the call's Hang up at once, as the
    // window the call was dialled from does.
    void FollowRunningCall();
    // Checks the Location drop-down's item of the current location, and only that one.
    void CheckCurrentLocationItem(QMenu* menu);

    MenuHandlers m_menuCommands;
    // Set while a refresh selects the stored group again: that is no choice of the user's,
    // and what they typed stays.
    bool m_refreshRestoresGroup = false;
    // The row whose number the dial field holds, where the field holds a row's number: kept
    // through a refresh that no longer lists the card's phone, so that a press reads the card
    // and tells what became of the number rather than dialling it as if typed.
    std::optional<RowPick> m_fieldPick;
    // The rows of the contact view shown; null while the recent calls are shown.
    std::shared_ptr<const PhoneBookContactRows> m_contactRows;
    // What searchFIlter is tested on: the searched fields of the shown list.
    std::optional<ContactSearchFields> m_searchFields;
    bool m_hideOnSuspend = false;
    // A move or a resize dragged by the user comes as a stream of steps: the frame is put
    // into the settings at each, but the settings are written once it has stood still.
    QTimer m_frameSettled;
    struct EdgeDistances {
        QWidget* control;
        int right, bottom;
    };
    QList<EdgeDistances> m_edgeDistances;
    int m_listBottomDistance = 0;
    // The size the window is created with, which a missing or impossible stored size gets.
    const QSize m_designedSize{500, 185};
};
