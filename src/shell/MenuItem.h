#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

// Where the platform shows an item: ordinary items stand where they were appended; the
// other three kinds are the ones a platform with an application menu moves there.
enum class MenuItemKind { MenuItem, QuitMenuItem, PrefsMenuItem, AppleMenuItem };

// One entry of the menu bar: a menu title, a command, a separator (text "-") or the parent
// of a submenu. Items own their child items. Every change of what a renderer shows is
// announced: Changed for the item's own state, ItemAdded and ItemRemoved by the parent.
class MenuItem : public QObject {
    Q_OBJECT
public:
    // The Index of an item that belongs to no control array.
    static constexpr qint32 NoIndex = -1;

    MenuItem(const QString& name, const QString& text, const QString& keyboardShortcut = {},
             bool autoEnable = true, MenuItemKind kind = MenuItemKind::MenuItem);
    ~MenuItem() override;

    QString Name() const { return m_name; }
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // In the notation "Cmd+W", "Cmd+OPTION G"; empty when the item has none.
    QString KeyboardShortcut() const { return m_keyboardShortcut; }
    bool AutoEnable() const { return m_autoEnable; }
    MenuItemKind Kind() const { return m_kind; }
    bool IsSeparator() const;

    // The item's place in the control array of its name, or NoIndex.
    qint32 Index() const { return m_index; }
    void SetIndex(qint32 index) { m_index = index; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);

    MenuItem* Parent() const { return m_parent; }
    qsizetype Count() const { return m_items.size(); }
    MenuItem* Item(qsizetype position) const; // throws OutOfBoundsException
    const QList<MenuItem*>& Items() const { return m_items; }
    // The direct child of that name, or nullptr.
    MenuItem* Child(const QString& name) const;

    MenuItem* Append(std::unique_ptr<MenuItem> item);
    MenuItem* Insert(qsizetype position, std::unique_ptr<MenuItem> item);
    // Takes the item out of its parent's menu and destroys it; the caller must not use it
    // afterwards. An item in no menu is left alone.
    void Close();

signals:
    void Changed(MenuItem* item);
    void ItemAdded(MenuItem* item);
    void ItemRemoved(MenuItem* item);

private:
    QString m_name;
    QString m_text;
    QString m_keyboardShortcut;
    bool m_autoEnable;
    MenuItemKind m_kind;
    qint32 m_index = NoIndex;
    bool m_enabled;
    bool m_checked = false;
    MenuItem* m_parent = nullptr;
    QList<MenuItem*> m_items;
};
