#pragma once

#include "setup/SetupChoices.h"

// The route through the assistant's eleven pages: Continue skips the pages that the
// choices so far make pointless (the modem pages for the speaker, the modem options for a
// mobile phone, the country page without de-prefixing), and Go back retraces the same
// route from the same choices, so no record of the visited pages is kept.
namespace SetupPageFlow {

enum Page : qint32 {
    Introduction = 0,
    DialingMode = 1,
    ModemPort = 2,
    ModemType = 3,
    ModemOptions = 4,
    NumbersHandling = 5,
    DeprefixSettings = 6,
    StatusMenu = 7,
    PlugIn = 8,
    VersionCheck = 9,
    Conclusion = 10,
};
constexpr qint32 PageCount = 11;
constexpr qint32 NoPage = -1;

// The page that Continue shows after page; NoPage on the last page, where it finishes.
qint32 Next(qint32 page, const SetupChoices& choices);
// The page that Go back shows before page; NoPage on the first page.
qint32 Back(qint32 page, const SetupChoices& choices);
// Whether Continue is enabled when Continue has just shown page: only once the page's
// own choice is made. (Go back always leaves Continue enabled.)
bool ContinueEnabledOnEntry(qint32 page, const SetupChoices& choices);

} // namespace SetupPageFlow
