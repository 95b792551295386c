/*
 * Turns stored settings and check results into the rows and texts that the preferences window
 * shows. A country rule becomes a tagged row, and the same tag is later split again to find the
 * row that fits a location's values. The dialling sample and the status lines are built separately
 * from that and share no state with it here.
 */
#include "prefswindow/PreferencesRules.h"

#include "settings/DialRules.h"
#include "settings/NumberCleaning.h"
#include "settings/Preferences.h"

#include <QLocale>

namespace PreferencesRules {

QString CountryRowTag(const CountryDialRule& rule)
{
    // An empty part still keeps its TAB, so the fields stay in position: 1, 011 and an empty
    // prefix give a tag whose third field is empty.
    return rule.countryCode.trimmed() + QLatin1Char('\t') + rule.internationalPrefix.trimmed()
           + QLatin1Char('\t') + rule.nationalPrefix.trimmed();
}

QString TagField(const QString& tag, int n)
{
    // An n outside the tag, 0 included, gives an empty string and no failure.
    return tag.split(QLatin1Char('\t')).value(n - 1);
}

qint32 MatchingCountryRow(const QStringList& tags, const QString& countryCode,
                          const QString& internationalPrefix, const QString& nationalPrefix)
{
    for (qsizetype k = 0; k < tags.size(); ++k) {
        const QString& tag = tags.at(k);
        // The tag's fields were trimmed but the three values are not, so a value with a space
        // around it matches no row.
        if (TagField(tag, 1).compare(countryCode, Qt::CaseInsensitive) == 0
            && TagField(tag, 2).compare(internationalPrefix, Qt::CaseInsensitive) == 0
            && TagField(tag, 3).compare(nationalPrefix, Qt::CaseInsensitive) == 0)
            return qint32(k + 2);
    }
    return 0;
}

QString SampleDialString(const QString& number, qint32 locationIndex)
{
    // The number is cleaned first, so the location's rules work on the cleaned form.
    return Globals::ParsePrefix(Globals::CleanNumber(number), locationIndex);
}

QString UpdateCheckStatus(qint32 code)
{
    QString text;
    switch (code) {
    case -2:
        text = QStringLiteral("no internet connection available.");
        break;
    case -1:
        text = QStringLiteral("error during connection.");
        break;
    case 0:
        text = QStringLiteral("your software is up to date.");
        break;
    case 1:
        text = QStringLiteral("version file error.");
        break;
    case 100:
        text = QStringLiteral("network transport error.");
        break;
    case 103:
        text = QStringLiteral("host address not found.");
        break;
    default:
        text = QStringLiteral("unknown error. (") + QString::number(code) + QLatin1Char(')');
        break;
    }
    return QStringLiteral("Status: ") + text;
}

QString LastRunStatus(const QDateTime& lastCheck, const QDateTime& now)
{
    // A check time of zero seconds counts as no check.
    if (Preferences::TotalSeconds(lastCheck) == 0 || lastCheck > now)
        return QStringLiteral("Status: never run.");
    const QDateTime local = lastCheck.toLocalTime();
    const QLocale locale;
    return QStringLiteral("Status: version checking was last run at ")
           + locale.toString(local.time(), QLocale::ShortFormat) + QStringLiteral(" on ")
           + locale.toString(local.date(), QLocale::ShortFormat);
}

} // namespace PreferencesRules
