#include "shell/PictureResource.h"

#include "platform/Bundle.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

QPixmap WithWhiteTransparent(const QImage& loaded)
{
    QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

PictureResource::PictureResource(QString fileName, bool transparent)
    : fileName(std::move(fileName)), transparent(transparent)
{
}

QString PictureResource::FilePath() const
{
    return QDir(Bundle::ResourcesPath())
        .filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".png"));
}

const QPixmap& PictureResource::Get()
{
    if (!picture.isNull())
        return picture;
    const QImage loaded(FilePath());
    if (loaded.isNull())
        return picture;
    picture = transparent ? WithWhiteTransparent(loaded) : QPixmap::fromImage(loaded);
    return picture;
}
