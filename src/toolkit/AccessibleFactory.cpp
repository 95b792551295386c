#include "toolkit/AccessibleFactory.h"

#include "toolkit/AccessibleMenuButton.h"
#include "toolkit/AccessibleTabBar.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QTabBar>
#include <QToolButton>

namespace {

QHash<QString, AccessibleFactory::Maker>& Makers()
{
    static QHash<QString, AccessibleFactory::Maker> makers;
    return makers;
}

void Add(const QMetaObject& type, AccessibleFactory::Maker maker)
{
    Makers().insert(QString::fromLatin1(type.className()), maker);
}

QAccessibleInterface* TopLevelWindow(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    // Qt's own description of a plain widget is a client area, which screen readers
    // announce as a "filler" with no name; a window is a frame named by its title.
    return new QAccessibleWidget(widget, QAccessible::Window);
}

class DecorationAccessible : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* Create(const QString& className, QObject* object)
{
    if (const AccessibleFactory::Maker maker = Makers().value(className))
        return maker(object);
    // Qt asks for each class from the object's own up to QObject; reaching QWidget means
    // no interface of a more specific class took the object.
    if (className == QLatin1StringView("QWidget"))
        return TopLevelWindow(object);
    return nullptr;
}

} // namespace

namespace AccessibleFactory {

void Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&Create);
    Add(QTabBar::staticMetaObject, &Make<QTabBar, AccessibleTabBar>);
    Add(QToolButton::staticMetaObject, &AccessibleMenuButton::Make);
}

QAccessibleInterface* Decoration(QObject* object)
{
    return Make<QWidget, DecorationAccessible>(object);
}

void Renew(QObject* object)
{
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
}

void Register(const QMetaObject& type, Maker maker)
{
    Install();
    Add(type, maker);
}

} // namespace AccessibleFactory
