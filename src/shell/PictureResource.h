#pragma once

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

    // The file that holds the picture: "<base name>.png" in the Resources folder.
    QString FilePath() const;

private:
    QString fileName;
    bool transparent;
    QPixmap picture;
};
