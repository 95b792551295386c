#include "dialing/ProgramFolder.h"

#include "platform/FileLocations.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

namespace {

const QString CompanyFolderName = QStringLiteral("Velnor");
const QString ProductFolderName = QStringLiteral("Telvanta");

// Creates path as a folder when nothing of that name exists; true when it is a folder now.
bool MakeFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        QDir().mkdir(path);
    return QFileInfo(path).isDir();
}

} // namespace

QString Path()
{
    const QString support = FileLocations::ApplicationSupport();
    if (support.isEmpty())
        return {};
    return support + '/' + CompanyFolderName + '/' + ProductFolderName;
}

QString Make()
{
    const QString support = FileLocations::ApplicationSupport();
    if (support.isEmpty())
        return {};
    if (!QFileInfo::exists(support))
        QDir().mkpath(support);
    if (!MakeFolder(support + '/' + CompanyFolderName))
        return {};
    const QString folder = Path();
    return MakeFolder(folder) ? folder : QString();
}

} // namespace ProgramFolder
