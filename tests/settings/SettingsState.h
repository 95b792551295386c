#pragma once

#include "platform/files/PreferencesDomain.h"
#include "settings/DockIconSwitch.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Puts the Preferences module back to its launch state and removes the stored domain and
// the Dock-icon choice, so each test starts as a fresh launch would.
inline void ResetSettings()
{
    Preferences::Locations.clear();
    Preferences::cl = 0;
    Preferences::mainWDOpen = false;
    Preferences::mainTop = 0;
    Preferences::mainLeft = 0;
    Preferences::mainWidth = 0;
    Preferences::mainHeight = 0;
    Preferences::LastSWUpdateCheck = QDateTime::currentDateTimeUtc();
    Preferences::SetTotalSeconds(Preferences::SWUpdateRetryTime, 0);
    Preferences::SWUpdateFailures = 0;
    Preferences::doNotShowAIMdialog = false;
    Preferences::currentGroup = 0;
    Preferences::splitPosition = 0;
    AppGlobals::isFirstRun = false;
    QFile::remove(PreferencesDomain::FilePath());
    QFile::remove(Preferences::DockIconChoicePath());
    const QFileInfo domain(PreferencesDomain::FilePath());
    for (const QString& kept : domain.dir().entryList({domain.fileName() + ".bad*"}, QDir::Files))
        QFile::remove(domain.dir().filePath(kept));
}

// One location at index 0, made current; returns it for the test to configure.
inline Location& OnlyLocation()
{
    Preferences::Locations = {std::make_shared<Location>()};
    Preferences::cl = 0;
    return *Preferences::Locations.front();
}

// A save while the program runs writes the file on the writing thread: the event loop runs
// until that write is done and its end has come back, as a running program's would.
inline void SaveWritten()
{
    Preferences::Save();
    const QDeadlineTimer deadline(30000);
    while (Preferences::SaveUnderWay() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
