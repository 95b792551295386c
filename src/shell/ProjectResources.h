#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>

// The pictures and data tables of the bundle's Resources folder, one accessor each.
// A picture is loaded on first use and shared by every caller; null while it cannot be
// loaded (the next call tries again). A table is read once per run; empty when it could
// not be read.
namespace ProjectResources {

const QPixmap& plugin(); // backdrop of the plug-in installer and of the setup assistant's plug-in page
const QPixmap& CalendarBack(); // background of the month calendar
const QPixmap& speakerloud(); // loud end of the volume slider
const QPixmap& speakerQuiet(); // quiet end of the volume slider
const QPixmap& GroupsPic(); // Groups button of the Phone Book toolbar
const QPixmap& LocationsPic(); // Location drop-down of the Phone Book toolbar
const QPixmap& ShowCardPic(); // Show Card item of the Phone Book toolbar
const QPixmap& EditCardPic(); // the same item while the Alt key is down
const QPixmap& SchedulePic(); // Schedule item of the Phone Book toolbar
const QPixmap& SendSMSPic(); // Send SMS item of the Phone Book toolbar
const QPixmap& LogPic(); // Show Log item of the Phone Book toolbar
const QPixmap& ClearPic(); // Clear item of the log window's toolbar
const QPixmap& MarkPic(); // Mark item of the log window's toolbar
const QPixmap& ReloadPic(); // Reload item of the log window's toolbar
const QPixmap& SetupBG(); // background of the setup assistant
const QPixmap& DialGreenPic(); // the Dial button at rest
const QPixmap& DialRed1Pic(); // call frame 1 of the Dial button
const QPixmap& DialRed2Pic(); // call frame 2 of the Dial button
const QPixmap& DialRed3Pic(); // call frame 3 of the Dial button
const QPixmap& DialRed4Pic(); // call frame 4 of the Dial button
// The status item's pictures, as icons with a drawing at twice the size besides their own
// (PictureResource::Icon): the tray of a screen that scales shows them sharp.
const QIcon& Phone1Pic(); // frame 1 of the status item's call animation
const QIcon& Phone1AltPic(); // the status item highlighted during frame 1
const QIcon& Phone2Pic(); // frame 2 of the call animation
const QIcon& Phone2AltPic(); // highlighted during frame 2
const QIcon& Phone3Pic(); // frame 3 of the call animation
const QIcon& Phone3AltPic(); // highlighted during frame 3
const QIcon& PhonePic(); // the status item at rest
const QIcon& PhoneAltPic(); // the status item highlighted at rest
const QPixmap& CompanyPic(); // row icon of a company card
const QPixmap& GroupPic(); // icon of the whole phone book and of each group
const QPixmap& MePic(); // row icon of the user's own card
const QPixmap& PersonPic(); // row icon of a person's card
const QPixmap& RecallPic(); // icon of the Recent Calls row and item
const QPixmap& TypedPic(); // icon of a recent call from a typed or pasted number
// The same six pictures as the icons of the status menu's items (PictureResource::MenuIcon),
// which a panel that shows the menu itself finds by name among the user's icons.
const QIcon& CompanyMenuPic();
const QIcon& GroupMenuPic();
const QIcon& MeMenuPic();
const QIcon& PersonMenuPic();
const QIcon& RecallMenuPic();
const QIcon& TypedMenuPic();

// The characters an SMS may carry, as big-endian 16-bit character codes.
const QByteArray& GSMCharSet();
// The country dial rules: a big-endian 16-bit count, then per country four strings with a
// length byte (name, country code, international prefix, national prefix), UTF-8.
const QByteArray& CountryDialRules();

} // namespace ProjectResources
