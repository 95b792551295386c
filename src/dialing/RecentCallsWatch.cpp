#include "dialing/RecentCallsWatch.h"

#include "dialing/ProgramFolder.h"
#include "dialing/RecentCallsFile.h"
#include "platform/files/DirectoryWatch.h"

RecentCallsWatch::RecentCallsWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed))
{
}

RecentCallsWatch::~RecentCallsWatch() = default;

void RecentCallsWatch::Watch()
{
    if (m_watch)
        return;
    const QString folder = ProgramFolder::Path();
    if (folder.isEmpty())
        return;
    auto watch = std::make_unique<DirectoryWatch>(folder);
    if (!watch->Watching())
        return;
    // A watch given up goes on announcing until it is deleted: only the one in use counts.
    connect(watch.get(), &DirectoryWatch::Changed, this, [this, watching = watch.get()](const QString& name) {
        if (watching == m_watch.get())
            Changed(name);
    });
    m_watch = std::move(watch);
}

void RecentCallsWatch::Changed(const QString& name)
{
    // An empty name: the folder itself went away, or events were dropped.
    if (name.isEmpty()) {
        // Released later: the signal that brought this is still being sent by it.
        m_watch.release()->deleteLater();
        m_changed();
        Watch();
        return;
    }
    if (name == RecentCallsFile::FileName)
        m_changed();
}
