/*
 * Reads and writes one Boolean that decides whether the Dock icon is hidden, taking the user's
 * file first and the bundle's Info.plist second. LSUIElementAtNextLaunch reads afresh on each
 * call, while GetLSUIElement keeps its first answer for the rest of the process. SetLSUIElement
 * writes only the user's file, so a change shows in the next-launch answer but not in the running
 * one.
 */
#include "settings/DockIconSwitch.h"

#include "platform/system/Bundle.h"
#include "platform/files/OrderedDict.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/files/PropertyList.h"
#include "platform/files/RegularFile.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <optional>

namespace Preferences {

namespace {

const QString Key = QStringLiteral("LSUIElement");

// The default of every user: the bundle's Info.plist.
bool BundleLSUIElement()
{
    RegularFile file(Bundle::InfoPlistPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    bool valueFollows = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first element to start after the matching key is its value: a true element or a
        // string of " 1 " gives true, any other element false.
        if (valueFollows) {
            if (xml.name() == QLatin1String("true"))
                return true;
            if (xml.name() == QLatin1String("string"))
                return xml.readElementText().trimmed() == QLatin1String("1");
            return false;
        }
        if (xml.name() == QLatin1String("key"))
            valueFollows = xml.readElementText() == Key;
    }
    return false;
}

// The user's own choice; none while the file is missing, is no regular file or holds no
// Boolean under the key.
std::optional<bool> UsersChoice()
{
    const std::optional<QVariant> root = PropertyList::ReadFile(DockIconChoicePath());
    if (!root || root->metaType() != QMetaType::fromType<OrderedDict>())
        return std::nullopt;
    const QVariant value = root->value<OrderedDict>().Value(Key);
    // Strictly a Boolean: a string "1", which Info.plist may use, counts here as no choice.
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

void ReportNotWritten(bool hide, const QString& problem)
{
    // A write is tried only when the next launch would do the opposite of hide, so hide being true
    // reports "with".
    Globals::ErrorAlert(
        QStringLiteral("Your Dock icon setting could not be saved."),
        QStringLiteral("Telvanta could not write \"%1\" (%2). At its next launch it starts %3 "
                       "its Dock icon, as before.")
            .arg(DockIconChoicePath(), problem,
                 hide ? QStringLiteral("with") : QStringLiteral("without")));
}

} // namespace

QString DockIconChoicePath()
{
    return QDir(QFileInfo(PreferencesDomain::FilePath()).absolutePath())
        .filePath(Bundle::BundleIdentifier() + QStringLiteral(".dock.plist"));
}

bool LSUIElementAtNextLaunch()
{
    const std::optional<bool> choice = UsersChoice();
    return choice ? *choice : BundleLSUIElement();
}

bool GetLSUIElement()
{
    return ExceptionHandler::Guarded("Preferences.GetLSUIElement", [] {
        // The first call fixes the value, so it must come before any SetLSUIElement.
        static const bool value = LSUIElementAtNextLaunch();
        return value;
    });
}

void SetLSUIElement(bool hide)
{
    ExceptionHandler::Guarded("Preferences.SetLSUIElement", [hide] {
        // Compared with the effective value: a user without a file who asks for the default gets
        // no file and keeps following Info.plist.
        if (LSUIElementAtNextLaunch() == hide)
            return;
        const QString path = DockIconChoicePath();
        OrderedDict choice;
        choice.Insert(Key, hide);
        // This text stays when mkpath fails, because WriteFile is then skipped.
        QString problem = QStringLiteral("no folder");
        if (!QDir().mkpath(QFileInfo(path).absolutePath())
            || !PropertyList::WriteFile(path, QVariant::fromValue(choice), &problem))
            ReportNotWritten(hide, problem);
    });
}

} // namespace Preferences
