#pragma once

#include <QString>

// A menu item's label as the dbusmenu protocol reads it: "__" is one underscore, any other
// "_" is not shown (the first one marks the access key).
inline QString PanelShows(const QString& label)
{
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) != QLatin1Char('_'))
            shown += label.at(i);
        else if (i + 1 < label.size() && label.at(i + 1) == QLatin1Char('_'))
            shown += label.at(++i);
    }
    return shown;
}

