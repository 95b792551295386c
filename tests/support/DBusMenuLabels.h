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

// The label Qt's D-Bus tray sends for a menu item's text: its first "&", unless that is the
// last character, turned into "_".
inline QString QtTraySends(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at < 0 || at == text.size() - 1)
        return text;
    QString label = text;
    label[at] = QLatin1Char('_');
    return label;
}
