/*
 * Derives the program folder's path from Application Support on each call, and makes its missing
 * levels from the outside in, stopping at the first that fails.
 */
#include "dialing/ProgramFolder.h"

#include "platform/files/FileLocations.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

namespace {

const QString CompanyFolderName = QStringLiteral("Velnor");
const QString ProductFolderName = QStringLiteral("Telvanta");

} // namespace

QString Path()
{
    const QString support = FileLocations::ApplicationSupport();
    if (support.isEmpty())
        return {};
    return support + '/' + CompanyFolderName + '/' + ProductFolderName;
}

QString Make(Failure* failure)
{
    const QString support = FileLocations::ApplicationSupport();
    if (support.isEmpty()) {
        // Without a base folder there is no full path to name, so failure gets the relative
        // "Velnor/Telvanta".
        if (failure)
            *failure = {CompanyFolderName + '/' + ProductFolderName,
                        QStringLiteral("the system names no folder for the user's data")};
        return {};
    }
    // Application Support's own parents ("~/.local") may be missing too.
    if (!QFileInfo::exists(support))
        QDir().mkpath(support);
    const QString company = support + '/' + CompanyFolderName;
    // Parents come before children, so failure names the outermost folder that could not be had.
    // The list starts with support itself because the result of mkpath is not looked at.
    for (const QString& folder : {support, company, company + '/' + ProductFolderName}) {
        QString reason;
        if (!FileLocations::MakeFolder(folder, &reason)) {
            if (failure)
                *failure = {folder, reason};
            return {};
        }
    }
    return Path();
}

} // namespace ProgramFolder
