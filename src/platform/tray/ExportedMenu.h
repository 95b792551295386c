#pragma once

#include "platform/tray/BusSendThread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <memory>

class QAction;
class QMenu;

// The status menu as a panel that shows it itself reads it over D-Bus (com.canonical.dbusmenu:
// GNOME's AppIndicator extension, KDE Plasma, the libdbusmenu panels of Xfce and MATE), served
// straight from the menu and its submenus. Item texts are written for that route
// (DBusMenuText); the menu keeps its texts for the screen.
//
// The protocol is kept as libdbusmenu's server keeps it: every change to what a panel was sent
// is told (LayoutUpdated, ItemsPropertiesUpdated), whatever an answer said, since a panel may
// not read the answer (libdbusmenu-gtk asks AboutToShowGroup without wanting one); a GetLayout
// reply carries each item's properties the caller named, all where it named none (MATE's
// reader builds every item from each reply alone); and a panel may never ask a submenu to fill.
//
// What the panels do decides the rest: GNOME's extension reads the whole menu after every
// change, never opens a submenu that holds no items, and rebuilds (so closes) every item whose
// "type" or "children-display" a reply carries. So:
// - a submenu is never handed over without items: one still to be filled (the status menu fills
//   its groups, letters and cards of several numbers when first about to show), and one let go,
//   hold a placeholder item until they open; the submenus of the top menu and theirs are filled
//   when a panel first reads the menu, as far as a bound on their items goes;
// - a submenu's own submenus (the top menu's too, for a panel that reads a level at a time) are
//   filled as it opens, one level ahead and within ChildrenAheadItems, and kept while it is
//   open: Xfce's panel shows a submenu as it held it when clicked and never grows it, and
//   Plasma's places it before its items arrive, so each must hold its items before the user can
//   open it; a panel that keeps showing the opening submenu as it reads (Xfce's) is told them at
//   once; a panel that reads a level at a time learns a submenu's number only with its level, so
//   it is told, alone, each filled submenu of a level that shows and that it has not read, once
//   it holds that level;
// - a change to a submenu's items is told once per submenu and turn of the event loop, and the
//   item holding it is sent again only what changed of its own; an open submenu is the bus
//   name's that opened it, until it tells it closed, opens the top menu again or leaves the bus;
//   a change the program makes to it or to the menus it stands in (to any, where that panel reads
//   the whole menu at a change) is told once it closes (at most HeldBackMs later), so no item
//   moves under the pointer and GNOME does not close it; a change to an item's own properties is
//   told at once; filling a submenu that shows its placeholder is told at once too;
// - the whole menu is taken once per change of it and shared by every whole read until it
//   changes again; the replies are written on the sending thread, and a bus name with
//   WaitingReads of them still to be written is turned away;
// - AboutToShow answers, for the panel (bus name) asking, whether it has not read the submenu
//   as it now stands: a panel may let a LayoutUpdated pass (Plasma's does after an AboutToShow
//   answered true);
// - what panels read stays bounded: besides those filled ahead, only the KeptOpened submenus
//   opened last keep their items once closed, and those filled ahead of an open one;
// - an item keeps its number while a panel may hold it, and no other item ever gets it; a
//   number out of what panels read for a minute, told, is let go.
//
// A panel that never asks a submenu to fill (MATE's asks about and opens the top menu alone) is
// learnt by its bus name: one that asks about the top menu only once it is open, and has never
// asked about, opened or read a submenu. As it opens the top menu, the submenus it can reach are
// filled, within a bound of their own (ReaderFilledItems), and keep their items; the fill runs a
// few submenus at each turn of the event loop and is told once, at its end, before the answer to
// the AboutToShow that started it. What was filled so is let go once no such panel is there
// (each left the bus or asked nothing for QuietReaderMs). While such a panel is the one that
// asked about the menu last, every layout change is told as one change of the whole menu, which
// it reads again at each LayoutUpdated whatever submenu that names, and a submenu beyond the
// bound (not one filled and empty) offers "Show Items" in place of its placeholder: a click on
// it brings its items to the next read.
class ExportedMenu : public QDBusVirtualObject {
    Q_OBJECT
public:
    ExportedMenu();
    ~ExportedMenu() override;

    // Serves menu, which stays the caller's; null serves an empty menu.
    void SetSource(QMenu* menu);
    // Serves the menu at path on bus; false where the path is taken.
    bool Register(const QDBusConnection& bus, const QString& path);
    void Unregister();

    // The items whose numbers are held: those served and those a panel may still click.
    qsizetype HeldItems() const { return m_actions.size() + m_placeholders.size(); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The items of a GetLayout reply by number, as they stood when it was asked for.
    struct SentItem {
        QVariantMap properties;
        QList<int> children;
    };
    using SentLayout = QHash<int, SentItem>;
    // Of each item whose children a read carried, the version of its submenu that it carried.
    using ReadVersions = QHash<int, quint64>;

    // How long a panel that never asks a submenu to fill keeps what was filled for it once it
    // asks nothing more; tests shorten it.
    static inline int QuietReaderMs = 10 * 60 * 1000;

signals:
    // A panel asked about the top menu: it is about to show it, or takes the item (GNOME's).
    // Xfce's panel tells no more than that as it opens the menu, so the menu's own aboutToShow
    // never comes there.
    void TopMenuAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct MenuState {
        bool open = false;
        // Shows its placeholder rather than its items: a large one closed, or never filled.
        bool collapsed = false;
        // The items it made when asked to fill itself before an opening; -1 where not asked.
        qsizetype filledAhead = -1;
        // Filled ahead within the bound: keeps its items, for good unless it was filled for a
        // panel that never asks a submenu to fill, and then while one is there.
        bool keptAhead = false;
        bool keptForReader = false;
        // Filled ahead as this submenu opened (its own items, which a panel may open next): kept
        // while that one is open, and let go as it closes.
        const QObject* aheadOf = nullptr;
        // The bus name that opened it: open until it tells it closed, opens the top menu again
        // or leaves the bus.
        QString openedBy;
    };
    // How a panel (by its bus name) was seen to read the menu.
    struct Reader {
        bool asksSubmenus = false; // asked about, opened or read a submenu
        bool asksTopAhead = false; // asked about the top menu while it was not open
        bool topOpen = false;
        bool topOpened = false; // asked about the top menu as it opened
        // Told the top menu opened (GNOME's, MATE's, Plasma's): Xfce's never does, and it keeps
        // a submenu it shows whatever it reads meanwhile.
        bool tellsTopOpened = false;
        quint64 heard = 0;      // when it asked last, in questions
        // Read the whole menu: it reads it again at a change, so an open submenu of its is
        // rebuilt by any LayoutUpdated (GNOME's extension closes it).
        bool readsWholeMenu = false;
        // The version of each submenu it read last: of its last whole read, and of the reads
        // of parts since.
        std::shared_ptr<const ReadVersions> wholeRead;
        ReadVersions read;
        // Reads a submenu it was neither told of nor asked about (LXQt's reads each submenu as
        // it builds it), so needs no telling; the submenus it was told of or asked about and has
        // not read since.
        bool readsUnasked = false;
        QSet<int> told;
        bool ReadsWhole() const { return topOpened && !asksSubmenus && !asksTopAhead; }
    };

    int IdOf(QAction* action);
    QAction* ActionOf(int id) const;
    bool Knows(int id) const;
    QMenu* MenuOf(int id) const;
    int HolderId(const QMenu* menu);
    MenuState& StateOf(QMenu* menu);
    QList<int> ChildIds(int id);
    QVariantMap Properties(int id);
    QVariantMap Told(int id);
    void Watch(QMenu* menu);
    void Collapse(QMenu* menu);
    void KeepOpenedLast(QMenu* menu);
    bool HeldBack(int parent);
    bool StandsIn(int parent, QMenu* menu);
    void LetGo();
    void ForgetNumber(int id);
    void Release();
    void Forget(QObject* object);

    Reader& ReaderOf(const QString& service);
    void ReaderLeft(const QString& service);
    bool LastReaderReadsWhole() const;
    bool WholeReaderThere() const;

    QMenu* FillOneAhead(QAction* action, qsizetype& left, qsizetype largestKept, bool forReader = false,
                        const QMenu* aheadOf = nullptr);
    void FillChildrenAhead(QMenu* menu, const QString& by);
    void LetGoAheadOf(const QMenu* menu);
    void FillAhead(qsizetype items, int levels, qsizetype largestKept);
    void FillForWholeReader();
    void FillStep();
    void AnswerFillWaiters();
    void LetGoReaderFill();
    void FillOnClick(int holder);
    bool Open(int id, const QString& by);
    void Close(int id);
    void CloseOpenedBy(const QString& service);
    void Event(Reader& reader, int id, const QString& event);
    bool AboutToShow(Reader& reader, int id);
    bool NeedsUpdate(const Reader& reader, int id);
    void Hand(int id, const QList<int>& children);

    void Changed(int parent);
    void PropertiesChanged(QAction* action, QMenu* in);
    void Flush();
    bool TakeLayoutChange(int parent);

    void TakeLayout(SentLayout& layout, ReadVersions& versions, int id, int depth);
    void TakeWholeLayout();
    bool PictureNamed() const;
    bool ReadLayout(Reader& reader, const QDBusMessage& message, int parent, int depth, const QStringList& names);
    void TellUnreadSubmenus(Reader& reader, const QString& service, int parent);
    void Reply(const QDBusMessage& message, const QList<QVariant>& arguments);
    // To every listener, or to the bus name to alone.
    void Signal(const QString& member, const QList<QVariant>& arguments, const QString& to = {});

    // Let go as it is destroyed (SetSource).
    QMenu* m_source = nullptr;
    QDBusConnection m_bus{QString()};
    QString m_path;
    uint m_revision = 1;
    int m_nextId = 1;
    QHash<const QObject*, int> m_ids;           // items and placeholders (keyed by their holders)
    QHash<int, QPointer<QAction>> m_actions;     // the items by number
    QHash<int, int> m_placeholders;              // placeholder number -> the holding item's number
    QHash<const QObject*, int> m_placeholderOf;  // holding item -> its placeholder's number
    QHash<const QObject*, MenuState> m_menus;    // the menus watched
    QHash<const QObject*, QPointer<QMenu>> m_held; // the submenu each holding item held when last seen
    QHash<int, QVariantMap> m_told;              // each item's properties as last sent
    QHash<int, QList<int>> m_sentChildren;       // each item's children as last sent
    QHash<int, quint64> m_versions;              // each submenu's version as last sent
    quint64 m_lastVersion = 0;
    // The whole menu as a read sends it, shared by every whole read until the menu changes;
    // null once it changed. Whether its placeholders offered "Show Items".
    std::shared_ptr<const SentLayout> m_whole;
    std::shared_ptr<const ReadVersions> m_wholeVersions;
    bool m_wholeOffersShowItems = false;
    QHash<qint64, QIcon> m_wholeUnnamed;
    QList<QPointer<QMenu>> m_openedLast;         // the submenus opened last, the latest first
    QHash<QString, Reader> m_readers;            // by bus name, the few heard last
    // Runs while a panel that never asks a submenu to fill was heard lately.
    QTimer m_readerQuiet;
    QString m_lastReader;
    quint64 m_heard = 0;
    QSet<int> m_changedLayouts;
    // Submenus filled ahead as their parent opened in a panel that keeps showing that parent as
    // it reads them: told at once, not held back for the open submenu.
    QSet<int> m_tellAtOnce;
    // Layout changes told even while a submenu is open: the fill of one that showed its
    // placeholder, and changes held back for long enough.
    bool m_tellNow = false;
    // The fill for a panel that never asks a submenu to fill, a few submenus at each turn of the
    // event loop: the submenus still to visit (a level at a time), and what may still be made.
    QList<QPointer<QAction>> m_toFill;
    qsizetype m_fillLeft = 0;
    // The AboutToShow that started it, answered at its end, as it would have been at once.
    QList<QDBusMessage> m_fillWaiters;
    QTimer m_fillStep;
    QTimer m_heldBack;
    // The numbers out of what panels read at the last look, which a later one lets go.
    QSet<int> m_unreached;
    QTimer m_letGo;
    QHash<int, QVariantMap> m_changedProperties;
    QHash<int, QStringList> m_removedProperties;
    QTimer m_flush;
    // Every reply and signal goes out in order from there; last, so it has sent all before the
    // rest goes.
    BusSendThread m_sending;
};
