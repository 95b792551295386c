/*
 * Reads a resource file at the first request and answers later ones from memory; a flag marks the
 * attempt, so even an empty file is not read again.
 */
#include "shell/TextResource.h"

#include "platform/system/Bundle.h"
#include "platform/files/RegularFile.h"

#include <QDir>

TextResource::TextResource(QString fileName) : fileName(std::move(fileName)) {}

const QByteArray& TextResource::Get()
{
    if (loaded)
        return text;
    loaded = true;
    RegularFile file(QDir(Bundle::ResourcesPath()).filePath(fileName));
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    return text;
}
