/*
 * Loads a picture from its PNG file and derives two kinds of icon from it, keeping each result in
 * a member. A null member means that the work is still to be done. Both icon methods call Get()
 * first, so neither builds an icon before the picture exists.
 */
#include "shell/PictureResource.h"

#include "platform/system/Bundle.h"
#include "platform/tray/PanelPictures.h"
#include "shell/PictureIconEngine.h"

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
            // The mask leaves out alpha and matches exact white only: 0xFFFFFFFF becomes 0, while
            // 0xFFFEFFFF stays.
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
    // Only the last suffix is replaced, so "speaker_loud.pct" gives "speaker_loud.png".
    return QDir(Bundle::ResourcesPath())
        .filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".png"));
}

QPixmap PictureResource::Load(const QString& path) const
{
    const QImage loaded(path);
    if (loaded.isNull())
        return QPixmap();
    return transparent ? WithWhiteTransparent(loaded) : QPixmap::fromImage(loaded);
}

const QPixmap& PictureResource::Get()
{
    if (picture.isNull())
        picture = Load(FilePath());
    return picture;
}

const QIcon& PictureResource::Icon()
{
    // Get() also fills picture, which the lines below use directly.
    if (!icon.isNull() || Get().isNull())
        return icon;
    QList<QPixmap> drawings{picture};
    const QString path = FilePath();
    const QPixmap twice = Load(path.left(path.size() - 4) + QStringLiteral("@2x.png"));
    if (!twice.isNull())
        drawings.append(twice);
    icon = PictureIconEngine::Icon(drawings);
    return icon;
}

const QIcon& PictureResource::MenuIcon()
{
    if (!menuIcon.isNull() || Get().isNull())
        return menuIcon;
    menuIcon = PanelPictures::Icon(QStringLiteral("telvanta-") + QFileInfo(fileName).completeBaseName(), FilePath(),
                                   picture);
    return menuIcon;
}
