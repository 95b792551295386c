#pragma once

#include <QtGlobal>

// The command codes that the status menu's items carry in their tag (QAction::data). A
// phone item under a contact with several phones carries its contact item's handle
// instead, always a positive number; a contact item that is itself its one phone carries
// ContactPhone. The location items number the locations from 0, and their "Location"
// item carries PhoneBook's -1; the item's class tells the two apart.
namespace StatusMenuTag {

constexpr qint32 ContactPhone = 0;
constexpr qint32 PhoneBook = -1;
constexpr qint32 DialClipboard = -2;
constexpr qint32 HangUp = -3;
constexpr qint32 ShowGroup = -4; // its Group shown in the Phone Book window
constexpr qint32 About = -10;
constexpr qint32 Preferences = -13;
constexpr qint32 SetupAssistant = -14;
constexpr qint32 InstallPlugIn = -15;
constexpr qint32 ShowLog = -16;
constexpr qint32 Quit = -17;
constexpr qint32 RecentCall = -50;
constexpr qint32 ClearList = -51;
constexpr qint32 Header = -100;

} // namespace StatusMenuTag
