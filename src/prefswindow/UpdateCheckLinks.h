#pragma once

#include <QtGlobal>
#include <functional>

// What the Version Check tab takes from the update check's own subsystem: the running
// build's release stage and non-release numbers, and the update-found window. That
// subsystem fills these entries when the program starts; until then the stage and the
// non-release number read 0 and no window shows. Tests put recorders in their place.
struct UpdateCheckLinks {
    std::function<qint32()> kAppStageVersion = [] { return 0; };
    std::function<qint32()> kAppNonReleaseVersion = [] { return 0; };
    // VersionCheckResultsWD: shows the update-found window modally.
    std::function<void()> ShowVersionCheckResults = [] {};

    static UpdateCheckLinks& Current();
};
