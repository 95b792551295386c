#pragma once

#include "platform/process/ModeTimer.h"

#include <QIcon>

// The call animation of a modem call, every 500 ms while Globals::MenuIconChanger holds
// it: steps the status item's phone icon through its four pictures and the Phone Book
// window's Dial button through its four call frames, one frame apart. Released, it puts
// the idle phone icon back; the Dial button is left to the hang-up.
class ABIconChanger : public ModeTimer {
    Q_OBJECT
public:
    ABIconChanger();
    ~ABIconChanger() override;

    void Action() override;

    // A picture as the status item shows it: each of its drawings at the top left of a
    // transparent image of 20 x 22 points at that drawing's scale, so a larger picture is
    // cut to that size. A drawing's scale is its size over that of the smallest.
    static QIcon StatusItemImage(const QIcon& picture);

protected:
    qint32 currentPic = 0; // the frame the next tick shows, 0 to 3
};
