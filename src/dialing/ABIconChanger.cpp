/*
 * Animates the phone in the status item and on the Dial button from a repeating timer. Each tick
 * takes the current frame's two pictures, advances the counter and hands the result to whichever
 * view exists at that moment, so neither view has to register. Ticks and destructor alike look the
 * status item up through ShownStatusItem and fit the pictures with StatusItemImage.
 */
#include "dialing/ABIconChanger.h"

#include "dialing/PhoneBookWindowView.h"
#include "dialing/StatusMenuView.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/PictureIconEngine.h"
#include "shell/ProjectResources.h"

#include <QPainter>

namespace {

// Holds functions rather than icons, so building the static table loads no picture.
struct Frame {
    const QIcon& (*picture)();
    const QIcon& (*alternate)();
};

// Indexed by currentPic: the last frame is the phone at rest.
const Frame Frames[] = {
    {ProjectResources::Phone1Pic, ProjectResources::Phone1AltPic},
    {ProjectResources::Phone2Pic, ProjectResources::Phone2AltPic},
    {ProjectResources::Phone3Pic, ProjectResources::Phone3AltPic},
    {ProjectResources::PhonePic, ProjectResources::PhoneAltPic},
};
// Must equal the number of rows in Frames, or Action would index past the table.
constexpr qint32 FrameCount = 4;

// The status item, when the current location shows it and it is in the menu bar.
StatusMenuView* ShownStatusItem()
{
    StatusMenuView* menu = StatusMenuView::Current();
    if (!Preferences::CurrentLocation().showMenu || !menu || !menu->Available())
        return nullptr;
    return menu;
}

} // namespace

ABIconChanger::ABIconChanger() : ModeTimer(500, Mode::Repeat) {}

ABIconChanger::~ABIconChanger()
{
    // An error cannot leave a destructor, so one raised here goes straight to the
    // application's last handler rather than up through the caller's.
    try {
        ExceptionHandler::Guarded("ABIconChanger.~ABIconChanger", [&] {
            SetMode(Mode::Off);
            if (StatusMenuView* menu = ShownStatusItem())
                menu->SetImages(StatusItemImage(ProjectResources::PhonePic()),
                                StatusItemImage(ProjectResources::PhoneAltPic()));
        });
    } catch (...) {
        ExceptionHandler::HandleUnhandled(std::current_exception());
    }
}

void ABIconChanger::Action()
{
    ExceptionHandler::Guarded("ABIconChanger.Action", [&] {
        const Frame& frame = Frames[currentPic];
        const QIcon image = StatusItemImage(frame.picture());
        const QIcon alternate = StatusItemImage(frame.alternate());
        // The button state is taken after this step: the first tick shows frame 0 and sends state
        // 2, the fourth wraps to 0 and sends state 1.
        currentPic = (currentPic + 1) % FrameCount;
        if (StatusMenuView* menu = ShownStatusItem())
            menu->SetImages(image, alternate);
        if (PhoneBookWindowView* window = PhoneBookWindowView::Current())
            window->SetDialButtonState(currentPic + 1);
    });
}

QIcon ABIconChanger::StatusItemImage(const QIcon& picture)
{
    const QSize points(20, 22);
    QList<QSize> sizes = picture.availableSizes();
    if (sizes.isEmpty())
        sizes = {points};
    QList<QPixmap> drawings;
    for (const QSize& size : sizes) {
        // Heights of 22 and 44 give scales 1 and 2, so canvases of 20 x 22 and 40 x 44 pixels.
        const int scale = qMax(1, qRound(qreal(size.height()) / sizes.first().height()));
        QPixmap image(points * scale);
        image.fill(Qt::transparent);
        // The temporary painter ends with this statement, before the image is copied into the
        // list.
        QPainter(&image).drawPixmap(0, 0, picture.pixmap(size, 1.0));
        drawings.append(image);
    }
    return PictureIconEngine::Icon(drawings);
}
