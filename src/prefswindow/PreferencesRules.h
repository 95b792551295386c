#pragma once

#include "shell/CountryDialRuleReader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The preferences window's rules that need no widget: the country pop-up's row tags and
// their matching, the area-code field's text, the Dial Rules sample, the Version Check
// tab's status texts and when a kept dialler may be released.
namespace PreferencesRules {

// The country pop-up's row tag of a rule: its country code, international prefix and
// national prefix, each trimmed, joined by TAB characters.
QString CountryRowTag(const CountryDialRule& rule);

// Field n (counted from 1) of a row tag; empty when the tag has fewer fields.
QString TagField(const QString& tag, int n);

// The country pop-up's row whose tag holds the three values, letter case ignored: the
// first such row counted from 2 (tags[k] is row 2 + k), or 0 ("Custom") when none does.
qint32 MatchingCountryRow(const QStringList& tags, const QString& countryCode,
                          const QString& internationalPrefix, const QString& nationalPrefix);

// The dial string the rules of location locationIndex make of number, cleaned under the
// current location's letter setting.
QString SampleDialString(const QString& number, qint32 locationIndex);

// The status line after a manual update check that ended with Error(code).
QString UpdateCheckStatus(qint32 code);

// The status line when the window becomes active at now: never run, or the last completed
// check. A last check later than now was stamped by a clock that was ahead; it is not
// shown as a run, so the line says "never run" until the next check replaces it.
QString LastRunStatus(const QDateTime& lastCheck, const QDateTime& now);

} // namespace PreferencesRules
