#include "app/LoneLinkRun.h"

#include "dialing/CallSession.h"
#include "dialing/RecentCalls.h"
#include "dialing/RecentCallsRetry.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// How soon a write found on its way to the disk is looked at again.
constexpr int WriteLookMs = 50;

} // namespace

LoneLinkRun::LoneLinkRun(std::function<void()> end, QObject* parent)
    : QObject(parent), m_end(std::move(end))
{
    connect(&CallSession::Current(), &CallSession::StateChanged, this, &LoneLinkRun::LookSoon);
    qApp->installEventFilter(this);
    LookSoon();
}

bool LoneLinkRun::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Hide || type == QEvent::Close || type == QEvent::DeferredDelete)
        && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        LookSoon();
    return QObject::eventFilter(watched, event);
}

void LoneLinkRun::LookAfter(int delayMs)
{
    if (m_lookPending || m_ended)
        return;
    m_lookPending = true;
    QTimer::singleShot(delayMs, this, [this] { Look(false); });
}

void LoneLinkRun::Look(bool again)
{
    m_lookPending = false;
    if (const RecentCallsRetry* write = Globals::WaitingRecentCallsWrite())
        connect(write, &QTimer::timeout, this, &LoneLinkRun::LookSoon, Qt::UniqueConnection);
    if (m_ended)
        return;
    if (Busy()) {
        // A write on its way to the disk says nothing when it is there.
        if (Globals::RecentCallsWriteUnderWay())
            LookAfter(WriteLookMs);
        return;
    }
    // What the moment that ended the call still has queued (an alert about it) is shown
    // before the second look.
    if (!again) {
        m_lookPending = true;
        QTimer::singleShot(0, this, [this] { Look(true); });
        return;
    }
    m_ended = true;
    qApp->removeEventFilter(this);
    m_end();
}

bool LoneLinkRun::Busy()
{
    if (CallSession::Current().UnderWay() || Globals::WaitingRecentCallsWrite()
        || Globals::RecentCallsWriteUnderWay())
        return true;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Desktop)
            return true;
    }
    return false;
}
