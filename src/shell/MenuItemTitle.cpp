#include "shell/MenuItemTitle.h"

QString MenuItemTitle::Literal(const QString& title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
