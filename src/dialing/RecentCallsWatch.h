#pragma once

#include <QObject>
#include <functional>
#include <memory>

class DirectoryWatch;

// Notices when the "Recent Calls" file in the program folder is written, by this copy of
// the program or another, and runs changed. The folder exists only once something was
// written there, and may be removed during the run: Watch is called again after each
// write and watches it when it is not watched yet.
class RecentCallsWatch : public QObject {
public:
    RecentCallsWatch(std::function<void()> changed, QObject* parent);
    ~RecentCallsWatch() override;

    void Watch();

private:
    void Changed(const QString& name);

    std::function<void()> m_changed;
    std::unique_ptr<DirectoryWatch> m_watch;
};
