#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// One picture of the bundle's Resources folder, loaded on first use and then kept for the
// run; a load that failed is tried again at the next use. Pictures are named by their
// original file names ("PhonePic.tiff") and stored as PNG under the same base name.
class PictureResource {
public:
    // transparent: white pixels are made fully transparent when the picture loads.
    PictureResource(QString fileName, bool transparent);

    // The cached picture: the same object for every caller; null when it cannot be loaded.
    const QPixmap& Get();

    // The picture as an icon for a size that the desktop chooses (the tray's): the picture,
    // and its drawing at twice the size ("<base name>@2x.png") where the Resources folder
    // has one. Kept like the picture; null while the picture cannot be loaded.
    const QIcon& Icon();

    // The picture as the icon of a status-menu item: drawn as the picture, and called
    // "telvanta-<base name>" once it stands among the user's icons, where a panel that shows
    // the menu itself finds it by that name (PanelPictures). Kept like the picture.
    const QIcon& MenuIcon();

    // The file that holds the picture: "<base name>.png" in the Resources folder.
    QString FilePath() const;

private:
    QPixmap Load(const QString& path) const;

    QString fileName;
    bool transparent;
    QPixmap picture;
    QIcon icon;
    QIcon menuIcon;
};
