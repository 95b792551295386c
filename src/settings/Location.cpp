/*
 * Creates and copies settings profiles. A new one gets its own identity, default numbers and the
 * running program's Dock state. Duplicate builds on Clone, then replaces the identity.
 */
#include "settings/Location.h"

#include "settings/DockIconSwitch.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

#include <QUuid>

Location::Location()
    : identity(NewIdentity())
{
    Preferences::SetDefaultNumbers(*this);
    ExceptionHandler::Guarded("Location.Constructor",
                              [this] { DoNotShowInDock = Preferences::GetLSUIElement(); });
}

std::shared_ptr<Location> Location::Clone() const
{
    return ExceptionHandler::Guarded("Location.Clone", [this] {
        // QStringList is a value type: the copy owns its own list of codes.
        return std::make_shared<Location>(*this);
    });
}

std::shared_ptr<Location> Location::Duplicate() const
{
    std::shared_ptr<Location> copy = Clone();
    // LocationsMerge matches locations by identity, so two sharing one would be confused there.
    copy->identity = NewIdentity();
    return copy;
}

QString Location::NewIdentity() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
