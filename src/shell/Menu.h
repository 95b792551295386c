#pragma once

#include "shell/MenuHandlers.h"
#include "shell/MenuItem.h"

#include <QList>
#include <functional>

// The program's one menu bar: the menus File, Edit, Action, Tools, Window and Help as
// plain data, shared by the application object and every window that shows a menu bar,
// so a change to an item shows in all of them at once. Commands reach their code by item
// name: first the handlers of the focused control and frontmost window (found through the
// target lookup), then the application's.
class Menu : public MenuItem {
    Q_OBJECT
public:
    // Handlers of the focused control and the frontmost window, innermost first.
    using TargetLookup = std::function<QList<const MenuHandlers*>()>;

    Menu();

    // The one Menu of the run, made on the first call.
    static Menu& Shared();

    // The first item of that name anywhere on the bar, or nullptr.
    MenuItem* Find(const QString& name) const;
    // The members of the control array of that name, in menu order.
    QList<MenuItem*> ArrayMembers(const QString& name) const;
    // The member of that name with that Index, or nullptr.
    MenuItem* ArrayMember(const QString& name, qint32 index) const;
    // Makes item a new member of the control array of its name: it takes the Index above
    // the highest present and goes after the last member. Returns nullptr (and drops the
    // item) when no member of that name is on the bar.
    MenuItem* AddArrayMember(std::unique_ptr<MenuItem> item);

    MenuHandlers& ApplicationHandlers() { return m_applicationHandlers; }
    void SetTargetLookup(TargetLookup lookup);

    // Sets every item below the menu titles to its automatic enabling, then lets the
    // windows' and the application's enabling steps enable what they handle. The titles
    // stay usable: File and Edit, the two without automatic enabling, always hold an item
    // that enables itself.
    void RunEnablingPass();

    // Hands the command of item name (and Index, for a control array) to its handlers.
    // True when some handler ran; an item whose name nobody binds does nothing.
    bool Dispatch(const QString& name, qint32 index = NoIndex);

private:
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void Untitled7();

    QList<const MenuHandlers*> Targets() const;

    MenuHandlers m_applicationHandlers;
    TargetLookup m_targetLookup;
};
