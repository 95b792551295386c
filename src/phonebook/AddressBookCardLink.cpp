#include "phonebook/AddressBookCardLink.h"

#include "platform/AddressBook.h"
#include "platform/DesktopServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace AddressBookCardLink {

namespace {

bool FileHoldsCard(const QString& path, const QString& uniqueId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression uid(
        QStringLiteral("^UID[^:\\r\\n]*:%1\\s*$").arg(QRegularExpression::escape(uniqueId)),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return uid.match(text).hasMatch();
}

} // namespace

QString URL(const QString& uniqueId, bool edit)
{
    return QStringLiteral("addressbook://") + uniqueId + (edit ? QStringLiteral("?edit") : QString());
}

QString FileOf(const QString& uniqueId)
{
    if (uniqueId.isEmpty())
        return {};
    const QFileInfo book(AddressBook::Current().Path());
    if (book.isFile())
        return FileHoldsCard(book.filePath(), uniqueId) ? book.filePath() : QString();
    if (!book.isDir())
        return {};
    const QFileInfoList files = QDir(book.filePath())
                                    .entryInfoList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (FileHoldsCard(file.filePath(), uniqueId))
            return file.filePath();
    }
    return {};
}

bool Open(const QString& uniqueId, bool)
{
    const QString path = FileOf(uniqueId);
    return !path.isEmpty() && DesktopServices::Current().OpenURL(QUrl::fromLocalFile(path));
}

} // namespace AddressBookCardLink
