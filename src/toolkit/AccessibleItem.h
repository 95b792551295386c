#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>

// A part of a custom-drawn control that has no widget of its own (a tab of a bar, a day of
// a calendar) as assistive technology sees it: a leaf below its widget's interface, placed
// where the widget draws it. Once the widget is gone, or the part no longer is there, it
// says only that it is invalid.
class AccessibleItem : public QAccessibleInterface {
public:
    bool isValid() const override { return widget && Exists(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::State state() const override;

protected:
    explicit AccessibleItem(QWidget* widget) : widget(widget) {}

    QWidget* Widget() const { return widget.data(); }

private:
    // Asked only while the widget lives.
    virtual bool Exists() const = 0;
    // The rest are asked only while the item is valid.
    virtual QString ItemText(QAccessible::Text t) const = 0;
    // In the widget's coordinates.
    virtual QRect ItemRect() const = 0;
    virtual QAccessible::State ItemState() const = 0;

    QPointer<QWidget> widget;
};
