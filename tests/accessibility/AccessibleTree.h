#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>

// One object of a window's accessible tree as assistive technology reads it.
struct AccessibleNode {
    QAccessibleInterface* node = nullptr;
    // The names of its ancestors from the window down, and its own, joined by " > ".
    QString path;
};

// Every object of a window's accessible tree, the window first, walked through
// QAccessibleInterface::child as a screen reader walks it.
inline QList<AccessibleNode> AccessibleTree(QWidget* window)
{
    QList<AccessibleNode> nodes;
    QList<AccessibleNode> pending = {{QAccessible::queryAccessibleInterface(window), {}}};
    while (!pending.isEmpty()) {
        AccessibleNode current = pending.takeFirst();
        if (!current.node)
            continue;
        const QObject* object = current.node->object();
        QString label = current.node->text(QAccessible::Name);
        if (label.isEmpty() && object)
            label = QLatin1Char('#') + (object->objectName().isEmpty()
                                            ? QString::fromLatin1(object->metaObject()->className())
                                            : object->objectName());
        current.path += (current.path.isEmpty() ? QString() : QStringLiteral(" > ")) + label;
        nodes.append(current);
        for (int i = 0; i < current.node->childCount(); ++i)
            pending.append({current.node->child(i), current.path});
    }
    return nodes;
}

// The first object of the tree named name, or null.
inline QAccessibleInterface* AccessibleNamed(QWidget* window, const QString& name)
{
    for (const AccessibleNode& node : AccessibleTree(window)) {
        if (node.node->text(QAccessible::Name) == name)
            return node.node;
    }
    return nullptr;
}
