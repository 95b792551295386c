/*
 * Checks the pictures and tables that the program reads from its bundle, through the
 * ProjectResources accessors and through PictureResource and TextResource directly. Expected
 * pixels and dial rules are read from the source tree and compared with what the accessors return.
 * Accessors hand out shared objects, so several tests compare addresses as well as content. The
 * TempBundle tests point Bundle at an empty temporary application and create their own resource
 * objects, because a resource that has loaded does not read its file again.
 */
#include "platform/system/Bundle.h"
#include "platform/tray/PanelPictures.h"
#include "shell/PictureResource.h"
#include "shell/ProjectResources.h"
#include "shell/TextResource.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace PR = ProjectResources;

namespace {

// Holds the accessor and not the picture, so filling the table loads nothing. The table is set up
// before main() runs, and a QPixmap needs the application object to exist first.
struct PictureCase {
    const char* name;
    const QPixmap& (*accessor)();
    QSize size;
};

const PictureCase Pictures[] = {
    {"plugin", PR::plugin, {164, 60}},
    {"CalendarBack", PR::CalendarBack, {130, 113}},
    {"speakerloud", PR::speakerloud, {32, 32}},
    {"speakerQuiet", PR::speakerQuiet, {32, 32}},
    {"GroupsPic", PR::GroupsPic, {32, 32}},
    {"LocationsPic", PR::LocationsPic, {32, 32}},
    {"ShowCardPic", PR::ShowCardPic, {32, 32}},
    {"EditCardPic", PR::EditCardPic, {32, 32}},
    {"SchedulePic", PR::SchedulePic, {32, 32}},
    {"SendSMSPic", PR::SendSMSPic, {32, 32}},
    {"LogPic", PR::LogPic, {32, 32}},
    {"ClearPic", PR::ClearPic, {32, 32}},
    {"MarkPic", PR::MarkPic, {32, 32}},
    {"ReloadPic", PR::ReloadPic, {32, 32}},
    {"SetupBG", PR::SetupBG, {308, 308}},
    {"DialGreenPic", PR::DialGreenPic, {48, 48}},
    {"DialRed1Pic", PR::DialRed1Pic, {48, 48}},
    {"DialRed2Pic", PR::DialRed2Pic, {48, 48}},
    {"DialRed3Pic", PR::DialRed3Pic, {48, 48}},
    {"DialRed4Pic", PR::DialRed4Pic, {48, 48}},
    {"CompanyPic", PR::CompanyPic, {16, 16}},
    {"GroupPic", PR::GroupPic, {16, 16}},
    {"MePic", PR::MePic, {16, 16}},
    {"PersonPic", PR::PersonPic, {16, 16}},
    {"RecallPic", PR::RecallPic, {16, 16}},
    {"TypedPic", PR::TypedPic, {16, 16}},
};

// The status item's pictures, drawn at 20 x 22 points once and at twice the size.
const struct {
    // Also the base name of the picture's file, to which "@2x" is added for the larger drawing.
    const char* name;
    const QIcon& (*accessor)();
} StatusPictures[] = {
    {"Phone1Pic", PR::Phone1Pic}, {"Phone1AltPic", PR::Phone1AltPic}, {"Phone2Pic", PR::Phone2Pic},
    {"Phone2AltPic", PR::Phone2AltPic}, {"Phone3Pic", PR::Phone3Pic}, {"Phone3AltPic", PR::Phone3AltPic},
    {"PhonePic", PR::PhonePic}, {"PhoneAltPic", PR::PhoneAltPic},
};

// ARGB32 keeps colours unpremultiplied, so pixels can be compared with plain values such as
// 0xFFFFFFFF. A file that cannot be read gives a null image.
QImage SourcePicture(const QString& baseName)
{
    return QImage(TestPaths::SourceDir() + "/resources/bundle/" + baseName + ".png")
        .convertToFormat(QImage::Format_ARGB32);
}

// The first pure white, opaque pixel of a picture's file.
std::optional<QPoint> FirstWhitePixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == 0xFFFFFFFFu)
                return QPoint(x, y);
    return std::nullopt;
}

// Joins each pair of bytes, high byte first: 00 41 becomes 0x0041, the letter A. The casts to
// quint8 stop a byte above 0x7F from being sign-extended where char is signed. A single byte left
// at the end is ignored, so the caller checks for an even size.
QList<quint16> BigEndianCodes(const QByteArray& bytes)
{
    QList<quint16> codes;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        codes.append(quint16(quint8(bytes[i]) << 8 | quint8(bytes[i + 1])));
    return codes;
}

} // namespace

TEST(ProjectResources, EveryPictureLoadsFromTheBundleOnceAndIsShared)
{
    for (const PictureCase& c : Pictures) {
        const QPixmap& picture = c.accessor();
        ASSERT_FALSE(picture.isNull()) << c.name;
        EXPECT_EQ(picture.size(), c.size) << c.name;
        // The same address on a second call shows that the accessor returns a stored picture and
        // not a new one.
        EXPECT_EQ(&c.accessor(), &picture) << c.name;
        EXPECT_EQ(c.accessor().cacheKey(), picture.cacheKey()) << c.name;
    }
}

// A tray asks for its own size, at the screen's scale: each pixmap has that size, with the
// drawing made for the scale in its middle, pixel for pixel, never one scaled up.
TEST(ProjectResources, StatusPicturesAreSharpAtEveryScaleOfTheTray)
{
    // points is the size the tray asks for and scale its device pixel ratio. drawing is the suffix
    // of the file expected, and at is where that drawing starts, in pixels.
    struct Tray {
        QSize points;
        qreal scale;
        const char* drawing;
        QPoint at;
    };
    // The offset is half of the space left over. A tray of 23 x 23 points at scale 2 is 46 x 46
    // pixels, and the 40 x 44 drawing leaves 6 and 2, so it starts at (3, 1). The third row shows
    // that the pixels asked for choose the drawing, not the scale: 40 x 44 at scale 1 also takes
    // "@2x".
    const Tray trays[] = {
        {{20, 22}, 1.0, "", {0, 0}},   {{24, 24}, 1.0, "", {2, 1}},
        {{40, 44}, 1.0, "@2x", {0, 0}}, {{23, 23}, 2.0, "@2x", {3, 1}},
        {{22, 22}, 2.0, "@2x", {2, 0}},
    };
    for (const auto& picture : StatusPictures) {
        const QIcon& icon = picture.accessor();
        ASSERT_FALSE(icon.isNull()) << picture.name;
        EXPECT_EQ(&picture.accessor(), &icon) << picture.name << ": loaded once and shared";
        EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(20, 22), QSize(40, 44)})) << picture.name;
        for (const Tray& tray : trays) {
            SCOPED_TRACE(std::string(picture.name) + " in a tray of " + std::to_string(tray.points.width())
                         + " points at scale " + std::to_string(tray.scale));
            const QPixmap shown = icon.pixmap(tray.points, tray.scale);
            // The pixmap is measured in pixels, so the points are multiplied by the scale.
            EXPECT_EQ(shown.size(), tray.points * tray.scale);
            EXPECT_EQ(shown.devicePixelRatio(), tray.scale);
            // Compared premultiplied, as pixmaps hold them: the faintest edge pixels lose
            // colour precision in that form whichever way they go.
            const QImage drawing = SourcePicture(QString(picture.name) + tray.drawing)
                                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Stops when the source file is missing, because the comparison below would then have
            // no picture to compare with.
            ASSERT_FALSE(drawing.isNull());
            const QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Cuts out just the area the drawing should cover; the margin around it is not
            // compared.
            EXPECT_EQ(image.copy(QRect(tray.at, drawing.size())), drawing);
        }
    }
}

// The status menu's items show the Phone Book's pictures: each item's icon draws its
// picture pixel for pixel, shared by every item, and is named for the panel by the picture.
TEST(ProjectResources, MenuItemsShowTheirPicturesUnderThePicturesNames)
{
    const struct {
        const char* name;
        const QPixmap& (*picture)();
        const QIcon& (*icon)();
    } cases[] = {
        {"CompanyPic", PR::CompanyPic, PR::CompanyMenuPic}, {"GroupPic", PR::GroupPic, PR::GroupMenuPic},
        {"MePic", PR::MePic, PR::MeMenuPic},                {"PersonPic", PR::PersonPic, PR::PersonMenuPic},
        {"RecallPic", PR::RecallPic, PR::RecallMenuPic},    {"TypedPic", PR::TypedPic, PR::TypedMenuPic},
    };
    // Has to run before the names are checked below, since the icons are expected to carry names
    // for the panel.
    PanelPictures::Install();
    for (const auto& c : cases) {
        const QIcon& icon = c.icon();
        ASSERT_FALSE(icon.isNull()) << c.name;
        EXPECT_EQ(&c.icon(), &icon) << c.name;
        // Both sides are converted to one format, because images in different formats do not
        // compare equal.
        EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                  c.picture().toImage().convertToFormat(QImage::Format_ARGB32))
            << c.name;
        const QString name = QStringLiteral("telvanta-") + c.name;
        // The name may arrive only after events have been processed, so this waits up to 30
        // seconds. icon is a reference to the shared object, so a name given to it later is seen
        // here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return icon.name() == name; }, 30000)) << c.name;
    }
}

TEST(ProjectResources, FourPicturesDrawTheirWhiteTransparent)
{
    struct Case {
        const char* file;
        const QPixmap& (*accessor)();
        bool transparent;
    };
    // The last two pictures are the counterpart: their white must stay opaque, which shows that
    // the change is made per picture and not for all.
    for (const Case& c : {Case{"SetupBG", PR::SetupBG, true}, Case{"plugin", PR::plugin, true},
                          Case{"speaker_loud", PR::speakerloud, true},
                          Case{"speakerQuiet", PR::speakerQuiet, true},
                          Case{"GroupsPic", PR::GroupsPic, false},
                          Case{"CalendarBack", PR::CalendarBack, false}}) {
        const QImage source = SourcePicture(c.file);
        const std::optional<QPoint> white = FirstWhitePixel(source);
        // Without a white pixel the alpha check would have nothing to look at.
        ASSERT_TRUE(white.has_value()) << c.file << " has no white to test with";
        const QImage loaded = c.accessor().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(loaded.pixel(*white)), c.transparent ? 0 : 255) << c.file;
        // Colours other than white stay as drawn.
        bool coloursKept = true;
        // Partly transparent pixels are skipped, since converting them to and from premultiplied
        // form can shift their colour slightly. The results are gathered in one flag, so a bad
        // picture gives one failure and not one for each pixel.
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                if (source.pixel(x, y) != 0xFFFFFFFFu && qAlpha(source.pixel(x, y)) == 255)
                    coloursKept = coloursKept && loaded.pixel(x, y) == source.pixel(x, y);
        EXPECT_TRUE(coloursKept) << c.file;
    }
}

TEST(ProjectResources, GSMCharSetListsTheGsmAlphabetAndItsExtension)
{
    const QByteArray& table = PR::GSMCharSet();
    EXPECT_EQ(&PR::GSMCharSet(), &table);
    // Each code takes two bytes, so an odd size would mean a damaged table.
    ASSERT_EQ(table.size() % 2, 0);
    const QList<quint16> codes = BigEndianCodes(table);
    const QString listed = "@£$¥èéùìòÇç\n\r ØøÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ!\"#¤%&'()*+,-./0123456789:;<=>?"
                           "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà"
                           "\f^{}\\[~]|€";
    for (QChar c : listed)
        EXPECT_TRUE(codes.contains(c.unicode())) << "missing U+" << std::hex << int(c.unicode());
    // Every listed character was found above, so equal sizes mean that the table holds no further
    // code and none twice.
    EXPECT_EQ(codes.size(), listed.size());
    // Characters one might expect beside the listed ones but which the table must not hold, among
    // them the tab, escape and delete controls.
    for (QChar c : QString("`áíóúÁ\t\x1b\x7f"))
        EXPECT_FALSE(codes.contains(c.unicode())) << "listed U+" << std::hex << int(c.unicode());
}

TEST(ProjectResources, CountryDialRulesAgreeWithTheirSource)
{
    QFile source(TestPaths::SourceDir() + "/resources/src/CountryDialRules.tsv");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QStringList> expected;
    for (const QString& line : QString::fromUtf8(source.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // split() keeps empty fields, so a row whose last column is empty, such as Italy's, still
        // has four.
        expected.append(line.split('\t'));
        ASSERT_EQ(expected.last().size(), 4) << line.toStdString();
    }

    // The table starts with a 16-bit row count, high byte first. Each row is then four strings,
    // each one a length byte followed by that many bytes of UTF-8.
    QDataStream in(PR::CountryDialRules());
    in.setByteOrder(QDataStream::BigEndian);
    quint16 count = 0;
    in >> count;
    // Asserted before the loop, so a wrong count does not send it reading past the rows that
    // exist.
    ASSERT_EQ(count, expected.size());
    QList<QStringList> read;
    for (int row = 0; row < count; ++row) {
        QStringList values;
        for (int field = 0; field < 4; ++field) {
            quint8 length = 0;
            in >> length;
            QByteArray text(length, '\0');
            // A table that ends early returns fewer bytes than asked for and stops the test here.
            // A length of 0 reads nothing and gives an empty string.
            ASSERT_EQ(in.readRawData(text.data(), length), length);
            values.append(QString::fromUtf8(text));
        }
        read.append(values);
    }
    // Bytes left over would mean that the count and the rows do not agree.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read, expected);

    // Written out by hand, because the comparison above would also pass if the source and the
    // table were wrong in the same way.
    for (const QStringList& known : {QStringList{"Germany", "49", "00", "0"},
                                     QStringList{"United States", "1", "011", "1"},
                                     QStringList{"Italy", "39", "00", ""},
                                     QStringList{"Japan", "81", "010", "0"}})
        EXPECT_TRUE(read.contains(known)) << known.join(' ').toStdString();
}

namespace {

// A bundle of its own, so a test sees what the accessors do with files missing or added.
class TempBundle : public ::testing::Test {
protected:
    // Runs before each test with a new directory, so no test sees files that another one wrote.
    void SetUp() override
    {
        ASSERT_TRUE(bundle.isValid());
        ASSERT_TRUE(QDir(bundle.path()).mkpath("Telvanta.app/Contents/Resources"));
        Bundle::SetAppPath(bundle.filePath("Telvanta.app"));
    }
    // The application path is shared by the whole process. Without this, later tests would look
    // for resources in a directory that is deleted along with the fixture.
    void TearDown() override { Bundle::SetAppPath(TestPaths::AppDir()); }

    QString Resource(const QString& name) const { return Bundle::ResourcesPath() + "/" + name; }
    // Replaces the file if it exists. The QFile closes when the function returns, so the bytes are
    // on disk before the test reads them.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Resource(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir bundle;
};

} // namespace

TEST_F(TempBundle, MissingPictureIsTriedAgainUntilItLoadsThenKept)
{
    PictureResource phone("PhonePic.tiff", false);
    EXPECT_TRUE(phone.Get().isNull());
    // Asked twice while the file is missing, so that a remembered failure would show in the next
    // step, where the same object must load the file.
    EXPECT_TRUE(phone.Get().isNull());

    ASSERT_TRUE(QFile::copy(TestPaths::SourceDir() + "/resources/bundle/PhonePic.png",
                            Resource("PhonePic.png")));
    const QPixmap& loaded = phone.Get();
    ASSERT_FALSE(loaded.isNull());
    // Taken before the file is removed. With the file gone, only the picture already held can
    // still give this key.
    const qint64 key = loaded.cacheKey();

    ASSERT_TRUE(QFile::remove(Resource("PhonePic.png")));
    EXPECT_EQ(phone.Get().cacheKey(), key) << "a loaded picture is not read again";
}

TEST_F(TempBundle, IconTakesTheDrawingAtTwiceTheSizeWhereThereIsOne)
{
    const QString source = TestPaths::SourceDir() + "/resources/bundle/";
    PictureResource phone("PhonePic.tiff", false);
    EXPECT_TRUE(phone.Icon().isNull());

    ASSERT_TRUE(QFile::copy(source + "PhonePic.png", Resource("PhonePic.png")));
    // The same object that gave a null icon now has one, with a single size because no "@2x" file
    // is there.
    EXPECT_EQ(phone.Icon().availableSizes(), QList<QSize>({QSize(20, 22)}));

    // Both files are in place before this second resource is first asked for its icon.
    PictureResource alternate("PhoneAltPic.tiff", false);
    ASSERT_TRUE(QFile::copy(source + "PhoneAltPic.png", Resource("PhoneAltPic.png")));
    ASSERT_TRUE(QFile::copy(source + "PhoneAltPic@2x.png", Resource("PhoneAltPic@2x.png")));
    EXPECT_EQ(alternate.Icon().availableSizes(), QList<QSize>({QSize(20, 22), QSize(40, 44)}));
}

// Only the extension is replaced by .png; the rest of the name stays. None of these files exists
// in the bundle, so the path is worked out without looking for them.
TEST_F(TempBundle, PictureFileNameMapsToItsPng)
{
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case& c : {Case{"PhonePic.tiff", "PhonePic.png"},
                          Case{"speaker_loud.pct", "speaker_loud.png"},
                          Case{"SetupBG.gif", "SetupBG.png"}})
        EXPECT_EQ(PictureResource(c.name, false).FilePath(), Resource(c.file));
}

// The file exists but does not decode, and the result is the same null picture as for a missing
// file.
TEST_F(TempBundle, UnreadablePictureIsNull)
{
    Write("plugin.png", "not a picture");
    EXPECT_TRUE(PictureResource("plugin.pct", true).Get().isNull());
}

TEST_F(TempBundle, MissingTableStaysEmptyForTheRun)
{
    TextResource table("GSMCharSet");
    EXPECT_TRUE(table.Get().isEmpty());
    // Two valid codes, so the second read stays empty because the first result was kept, not
    // because of the content. A picture, in contrast, is tried again.
    Write("GSMCharSet", QByteArray::fromHex("00400041"));
    EXPECT_TRUE(table.Get().isEmpty());
}

TEST_F(TempBundle, TableKeepsItsBytesExactly)
{
    // The length is given because the literal contains zero bytes, and without it the array would
    // end at the first one. It is 15: three bytes, seven letters, CR and LF, and three more. The
    // line ending and the bytes 0xFF and 0x80 would not survive a conversion as text.
    const QByteArray bytes("\x00\x02\x07Germany\r\n\xff\x80\x00", 15);
    Write("CountryDialRules", bytes);
    TextResource table("CountryDialRules");
    EXPECT_EQ(table.Get(), bytes);
    Write("CountryDialRules", "changed");
    EXPECT_EQ(table.Get(), bytes) << "a table is read once";
}
