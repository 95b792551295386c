#include "update_plugin_about/VersionCheckClass.h"

VersionCheckClass::VersionCheckClass(QObject* parent) : QObject(parent) {}

VersionCheckClass::~VersionCheckClass() = default;

void VersionCheckClass::CheckForUpdate()
{
    // Until the version file client is built, every check finds no network.
    ErrorFound(-2);
}

void VersionCheckClass::UpdateFound()
{
    emit UpdateAvailable();
}

void VersionCheckClass::ErrorFound(qint32 code)
{
    emit Error(code);
}
