#include "app/LoneLinkRun.h"

#include "dialing/CallControl.h"
#include "dialing/CallStatus.h"

#include <QApplication>
#include <QWidget>

namespace {

constexpr int LookIntervalMs = 250;

} // namespace

LoneLinkRun::LoneLinkRun(std::function<void()> end, QObject* parent) : QObject(parent)
{
    m_look.setInterval(LookIntervalMs);
    connect(&m_look, &QTimer::timeout, this, [this, end = std::move(end)] {
        if (Busy())
            return;
        m_look.stop();
        end();
    });
    m_look.start();
}

bool LoneLinkRun::Busy()
{
    // A modem call runs from its dial until its hang-up with its animation; touch tones
    // while they play.
    if (Globals::ModemBusy || Globals::MenuIconChanger
        || (Globals::mainDialer && Globals::mainDialer->SpeakerIsPlaying()))
        return true;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Desktop)
            return true;
    }
    return false;
}
