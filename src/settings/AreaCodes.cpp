/*
 * Splits and joins at single blanks, dropping empty entries both ways.
 */
#include "settings/AreaCodes.h"

QStringList AreaCodes::FromText(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString AreaCodes::Text(const QStringList& codes)
{
    QStringList shown = codes;
    // An empty QString equals a null one, so both go.
    shown.removeAll(QString());
    return shown.join(QLatin1Char(' '));
}
