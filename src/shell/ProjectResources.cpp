/*
 * Gives each picture and table an accessor around a function-local static cell that does the
 * loading and keeps the result. Macros write the picture accessors: one kind returns a pixmap, one
 * an icon, and one pairs a pixmap with a menu icon on a shared cell. A cell is built when its
 * accessor is first called, not at program start. The references returned point into the cells, so
 * callers may hold them until static objects are destroyed at exit.
 */
#include "shell/ProjectResources.h"

#include "shell/PictureResource.h"
#include "shell/TextResource.h"

// Four pictures draw their white pixels as transparent: "plugin.pct", "speaker_loud.pct",
// "speakerQuiet.pct" and "SetupBG.gif".
namespace ProjectResources {

// Each expansion has its own static cell, which C++ constructs once even when several threads make
// the first call together. The constructor only stores the name and the flag; Get() reads the
// file. FileName must be a string literal because QStringLiteral takes nothing else, and Name must
// match the header's declaration, or callers of the declared function fail to link.
#define TELVANTA_PICTURE(Name, FileName, Transparent)                          \
    const QPixmap& Name()                                                  \
    {                                                                      \
        static PictureResource cell(QStringLiteral(FileName), Transparent); \
        return cell.Get();                                                 \
    }

// The accessor's name and the file's name are independent: speakerloud reads "speaker_loud.png". A
// changed file name therefore needs a change in the second argument only, while the first is what
// callers use.
TELVANTA_PICTURE(plugin, "plugin.pct", true)
TELVANTA_PICTURE(CalendarBack, "CalendarBack.tiff", false)
TELVANTA_PICTURE(speakerloud, "speaker_loud.pct", true)
TELVANTA_PICTURE(speakerQuiet, "speakerQuiet.pct", true)
TELVANTA_PICTURE(GroupsPic, "GroupsPic.tiff", false)
TELVANTA_PICTURE(LocationsPic, "LocationsPic.tiff", false)
TELVANTA_PICTURE(ShowCardPic, "ShowCardPic.tiff", false)
TELVANTA_PICTURE(EditCardPic, "EditCardPic.tiff", false)
TELVANTA_PICTURE(SchedulePic, "SchedulePic.tiff", false)
TELVANTA_PICTURE(SendSMSPic, "SendSMSPic.tiff", false)
TELVANTA_PICTURE(LogPic, "LogPic.tiff", false)
TELVANTA_PICTURE(ClearPic, "ClearPic.tiff", false)
TELVANTA_PICTURE(MarkPic, "MarkPic.tiff", false)
TELVANTA_PICTURE(ReloadPic, "ReloadPic.tiff", false)
TELVANTA_PICTURE(SetupBG, "SetupBG.gif", true)
TELVANTA_PICTURE(DialGreenPic, "DialGreenPic.tiff", false)
TELVANTA_PICTURE(DialRed1Pic, "DialRed1Pic.tiff", false)
TELVANTA_PICTURE(DialRed2Pic, "DialRed2Pic.tiff", false)
TELVANTA_PICTURE(DialRed3Pic, "DialRed3Pic.tiff", false)
TELVANTA_PICTURE(DialRed4Pic, "DialRed4Pic.tiff", false)
// The status item's pictures go to the tray, which chooses their size.
#define TELVANTA_ICON(Name, FileName)                               \
    const QIcon& Name()                                             \
    {                                                               \
        static PictureResource cell(QStringLiteral(FileName), false); \
        return cell.Icon();                                         \
    }

TELVANTA_ICON(Phone1Pic, "Phone1Pic.tiff")
TELVANTA_ICON(Phone1AltPic, "Phone1AltPic.tiff")
TELVANTA_ICON(Phone2Pic, "Phone2Pic.tiff")
TELVANTA_ICON(Phone2AltPic, "Phone2AltPic.tiff")
TELVANTA_ICON(Phone3Pic, "Phone3Pic.tiff")
TELVANTA_ICON(Phone3AltPic, "Phone3AltPic.tiff")
TELVANTA_ICON(PhonePic, "PhonePic.tiff")
TELVANTA_ICON(PhoneAltPic, "PhoneAltPic.tiff")
// The pictures of the status menu's items are also its items' icons, from the same cell.
#define TELVANTA_MENU_PICTURE(Name, MenuName, FileName)               \
    static PictureResource& Name##Cell()                              \
    {                                                                 \
        static PictureResource cell(QStringLiteral(FileName), false); \
        return cell;                                                  \
    }                                                                 \
    const QPixmap& Name() { return Name##Cell().Get(); }              \
    const QIcon& MenuName() { return Name##Cell().MenuIcon(); }

TELVANTA_MENU_PICTURE(CompanyPic, CompanyMenuPic, "CompanyPic.tiff")
TELVANTA_MENU_PICTURE(GroupPic, GroupMenuPic, "GroupPic.tiff")
TELVANTA_MENU_PICTURE(MePic, MeMenuPic, "MePic.tiff")
TELVANTA_MENU_PICTURE(PersonPic, PersonMenuPic, "PersonPic.tiff")
TELVANTA_MENU_PICTURE(RecallPic, RecallMenuPic, "RecallPic.tiff")
TELVANTA_MENU_PICTURE(TypedPic, TypedMenuPic, "TypedPic.tiff")

#undef TELVANTA_PICTURE
#undef TELVANTA_MENU_PICTURE

const QByteArray& GSMCharSet()
{
    // The name is used as it stands, without a suffix, unlike the picture names, whose suffix is
    // exchanged for ".png".
    static TextResource cell(QStringLiteral("GSMCharSet"));
    return cell.Get();
}

const QByteArray& CountryDialRules()
{
    // This cell has its own loaded flag, so a failed read of one table leaves the other untouched.
    static TextResource cell(QStringLiteral("CountryDialRules"));
    return cell.Get();
}

} // namespace ProjectResources
