/*
 * Turns the choices into the summary text, with one helper for each of the first three sections
 * and the update line added by Resume itself. Bullet and SubLine end their line with CR, and each
 * section adds a second CR, so a blank line parts it from the next. Answers that an earlier choice
 * made pointless are passed over.
 */
#include "setup/SetupResume.h"

namespace SetupResume {

namespace {

const QChar CR(13);

QString Bullet(const QString& words) { return QStringLiteral("\u2022 ") + words + CR; }
QString SubLine(const QString& words) { return QStringLiteral("\t  ") + words + CR; }

QString Dialling(const SetupChoices& choices, const QString& portName)
{
    if (!choices.UsesModem())
        return Bullet(QStringLiteral("Use the computer speaker to dialing.")) + CR;
    const QString kind = choices.IsMobilePhone() ? QStringLiteral("mobile phone") : QStringLiteral("modem");
    QString text = Bullet(QStringLiteral("Dial using a ") + kind + QStringLiteral(" connected to the ")
                          + portName + QStringLiteral(" port."));
    if (choices.IsStandardModem()) {
        // Class and BlindDial count for a standard modem only. Anything but 0 takes the second
        // wording, so both must have been chosen by now.
        text += SubLine(choices.Class == 0 ? QStringLiteral("modem is a US-Class type (North America)")
                                           : QStringLiteral("modem is a W-Class type (International)"));
        text += SubLine(choices.BlindDial == 0
                            ? QStringLiteral("wait for a dial tone before dialing")
                            : QStringLiteral("do not wait for a dial tone before dialing (blind dialing)"));
    }
    return text + CR;
}

QString Deprefixing(const SetupChoices& choices)
{
    if (!choices.Deprefixes())
        return Bullet(QStringLiteral("Do not de-prefix phone numbers.")) + CR;
    return Bullet(QStringLiteral("De-prefix phone numbers using these settings"))
        + SubLine(QStringLiteral("Settings for: ") + choices.CountryRowText)
        + SubLine(QStringLiteral("International Country Code: ") + choices.IntCode)
        + SubLine(QStringLiteral("International Prefix: ") + choices.IntChange)
        + SubLine(QStringLiteral("Local Area Prefix: ") + choices.LocalAdd)
        + SubLine(QStringLiteral("Local Area Code(s): ") + choices.LocalCodes) + CR;
}

QString StatusMenu(const SetupChoices& choices)
{
    if (!choices.ShowMenu)
        return Bullet(QStringLiteral("Do not show the Telvanta menu in the menu bar")) + CR;
    QString text = Bullet(QStringLiteral("Show the Telvanta menu in the menu bar"));
    if (choices.AlphaMenu)
        text += SubLine(QStringLiteral("(menu items alphabetically grouped)"));
    // The ticked actions are strung together on one line: with dial and show ticked it reads
    // "Selecting an item from the menu dials the phone; shows in Phone Book;".
    QString actions = QStringLiteral("Selecting an item from the menu");
    if (choices.MenuActionDial)
        actions += QStringLiteral(" dials the phone;");
    if (choices.MenuActionShow)
        actions += QStringLiteral(" shows in Phone Book;");
    if (choices.MenuActionClip)
        actions += QStringLiteral(" copies the number to the Clipboard;");
    return text + SubLine(actions) + CR;
}

} // namespace

QString Resume(const SetupChoices& choices, const QString& portName)
{
    const QString updates = choices.Updates == 0
        ? QStringLiteral("Automatically check for application updates.")
        : QStringLiteral("Manually check for application updates.");
    // The last line gets its bullet here instead of from Bullet, whose CR would leave an empty
    // line at the end of the text.
    return Dialling(choices, portName) + Deprefixing(choices) + StatusMenu(choices)
        + QStringLiteral("\u2022 ") + updates;
}

} // namespace SetupResume
