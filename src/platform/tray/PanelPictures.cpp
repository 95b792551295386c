#include "platform/tray/PanelPictures.h"

#include "platform/desktop/DesktopEntries.h"
#include "platform/files/RegularFile.h"
#include "platform/process/WorkerThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace PanelPictures {

namespace {

struct Picture {
    QString pngFile;
    QString folder; // where the user's icons of its size go; empty where there is none
    enum class State { Offered, Installing, Installed, Failed } state = State::Offered;
};

struct Pictures {
    bool installing = false;
    bool told = false;
    QHash<QString, Picture> byName;
};

Pictures& Kept()
{
    static Pictures pictures;
    return pictures;
}

// Whether a regular file of the user's own stands at target, looked at without following a
// link: only such a file is the program's picture, whatever bytes anything else leads to.
bool OwnFileAt(const QString& target)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(target).constData(), &status) == 0 && S_ISREG(status.st_mode)
           && status.st_uid == ::geteuid();
}

// Off the event loop: puts the bytes of pngFile at target unless they stand there already.
// Gives why it could not, or nothing.
QString PutInPlace(const QString& pngFile, const QString& folder, const QString& target)
{
    RegularFile source(pngFile);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(pngFile, source.errorString());
    const QByteArray png = source.readAll();
    if (OwnFileAt(target)) {
        RegularFile installed(target);
        if (installed.open(QIODevice::ReadOnly) && installed.read(png.size() + 1) == png)
            return {};
    }
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 cannot be made").arg(folder);
    QString error;
    if (!RegularFile::SaveOwn(target, png, &error))
        return QStringLiteral("%1 cannot be written: %2").arg(target, error);
    return {};
}

void Tell(const QString& why)
{
    Pictures& pictures = Kept();
    if (pictures.told)
        return;
    pictures.told = true;
    std::fprintf(stderr,
                 "Telvanta: the tray menu's pictures cannot be put among your icons, so the panel is sent "
                 "each picture itself at every look (%s).\n",
                 qUtf8Printable(why));
    std::fflush(stderr);
}

void Done(const QString& name, const QString& why)
{
    auto found = Kept().byName.find(name);
    if (found == Kept().byName.end())
        return;
    found->state = why.isEmpty() ? Picture::State::Installed : Picture::State::Failed;
    if (!why.isEmpty())
        Tell(why);
}

void Start(const QString& name, Picture& picture)
{
    picture.state = Picture::State::Installing;
    if (picture.folder.isEmpty()) {
        Done(name, QStringLiteral("there is no folder for your own icons"));
        return;
    }
    const QString target = picture.folder + QLatin1Char('/') + name + QStringLiteral(".png");
    WorkerThreads::Start(
        QCoreApplication::instance(),
        [pngFile = picture.pngFile, folder = picture.folder, target] { return PutInPlace(pngFile, folder, target); },
        [name](const QString& why) { Done(name, why); });
}

// The picture of name stands among the user's icons as this run put or found it.
bool Installed(const QString& name)
{
    const auto found = Kept().byName.constFind(name);
    return found != Kept().byName.cend() && found->state == Picture::State::Installed;
}

// The picture drawn as it is; its name given once the picture stands among the user's icons.
class NamedPictureEngine : public QIconEngine {
public:
    NamedPictureEngine(QIcon picture, QString name) : picture(std::move(picture)), name(std::move(name)) {}

    QIconEngine* clone() const override { return new NamedPictureEngine(picture, name); }
    QString key() const override { return QStringLiteral("NamedPictureEngine"); }
    QString iconName() override { return Installed(name) ? name : QString(); }
    bool isNull() override { return picture.isNull(); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        picture.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture.pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return picture.pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return picture.availableSizes(mode, state);
    }

private:
    QIcon picture;
    QString name;
};

} // namespace

QIcon Icon(const QString& name, const QString& pngFile, const QPixmap& picture)
{
    if (picture.isNull())
        return QIcon();
    Pictures& pictures = Kept();
    if (!pictures.byName.contains(name)) {
        Picture& offered = pictures.byName[name];
        offered.pngFile = pngFile;
        offered.folder = DesktopEntries::Current().IconFolder(picture.size());
        if (pictures.installing)
            Start(name, offered);
    }
    return QIcon(new NamedPictureEngine(QIcon(picture), name));
}

void Install()
{
    Pictures& pictures = Kept();
    if (pictures.installing)
        return;
    pictures.installing = true;
    for (auto picture = pictures.byName.begin(); picture != pictures.byName.end(); ++picture)
        Start(picture.key(), *picture);
}

} // namespace PanelPictures
