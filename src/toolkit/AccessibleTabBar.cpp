#include "toolkit/AccessibleTabBar.h"

#include <QPointer>
#include <QTabBar>

namespace {

class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index) : bar(bar), index(index) {}

    bool isValid() const override { return bar && index < bar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar ? bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(bar.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return bar->tabText(index).remove(QLatin1Char('&'));
        if (t == QAccessible::Description)
            return bar->tabToolTip(index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = bar->tabRect(index);
        return QRect(bar->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = bar->currentIndex() == index;
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        s.focused = current && bar->hasFocus();
        s.disabled = !bar->isTabEnabled(index);
        s.invisible = !bar->isVisible() || !bar->isTabVisible(index);
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() && bar->isTabEnabled(index) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && bar->isTabEnabled(index))
            bar->setCurrentIndex(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar;
    int index;
};

} // namespace

QAccessibleInterface* AccessibleTabBar::Make(QObject* object)
{
    auto* bar = qobject_cast<QTabBar*>(object);
    return bar ? new AccessibleTabBar(bar) : nullptr;
}

AccessibleTabBar::AccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

QTabBar* AccessibleTabBar::Bar() const { return static_cast<QTabBar*>(widget()); }

int AccessibleTabBar::childCount() const { return Bar()->count(); }

QAccessibleInterface* AccessibleTabBar::child(int index) const
{
    if (index < 0 || index >= Bar()->count())
        return nullptr;
    QTabBar* bar = Bar();
    return tabs.Get(index, [bar, index] { return new AccessibleTab(bar, index); });
}

int AccessibleTabBar::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* AccessibleTabBar::focusChild() const
{
    return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
}

QAccessibleInterface* AccessibleTabBar::childAt(int x, int y) const
{
    const QPoint at = Bar()->mapFromGlobal(QPoint(x, y));
    const int index = Bar()->tabAt(at);
    return index >= 0 ? child(index) : nullptr;
}
