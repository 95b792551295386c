#pragma once

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <ostream>

// What the colours of a painted control measure against the palettes people run: the
// application's own, a dark one and a high-contrast one. A control is grabbed as painted
// and, in a rectangle that holds one text on one background, the background is taken as
// the commonest colour and the text as the colour that stands out from it the most, so
// the measure sees what a reader sees, whatever the control meant to paint.

namespace PaletteContrast {

// The least contrast of text against its background that WCAG (level AA) asks for, and of
// a mark that is not text (an arrow, a grip) against what surrounds it.
constexpr double Text = 4.5;
constexpr double Graphic = 3.0;

// The relative luminance of WCAG 2: sRGB channels made linear, weighted by the eye's
// sensitivity.
inline double Luminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green())
        + 0.0722 * linear(colour.blue());
}

inline double Ratio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Measure {
    QColor background;
    QColor text;
    double ratio = 1.0;
};

inline std::ostream& operator<<(std::ostream& os, const Measure& m)
{
    return os << m.text.name().toStdString() << " on " << m.background.name().toStdString()
              << ": " << m.ratio << ":1";
}

// The text in area of image against the background it stands on; a ratio of 1 where the
// area holds nothing but its background.
inline Measure MeasureText(const QImage& image, const QRect& area)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(pixels.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[pixels.pixel(x, y)];
    }
    Measure measure;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            measure.background = QColor(it.key());
        }
    }
    measure.text = measure.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = Ratio(QColor(it.key()), measure.background);
        if (ratio > measure.ratio) {
            measure.ratio = ratio;
            measure.text = QColor(it.key());
        }
    }
    return measure;
}

// A palette to paint under: the application's own (Qt's standard one in the tests), or
// one set from a few roles as desktops set them: a dark one, and the two high-contrast ones
// of common desktops, light text on black with a light selection and black text on white
// with a dark one.
struct Scheme {
    const char* name;
    QPalette palette;
};

inline QPalette FromRoles(const QColor& window, const QColor& windowText, const QColor& base,
                          const QColor& alternateBase, const QColor& highlight,
                          const QColor& highlightedText, const QColor& link, const QColor& disabledText)
{
    QPalette palette(windowText, window, window.lighter(130), window.darker(150), window.darker(120),
                     windowText, windowText, base, window);
    palette.setColor(QPalette::AlternateBase, alternateBase);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::Link, link);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, windowText);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    // An inactive window's selection is drawn greyer on most desktops.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, window.lighter(160));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, windowText);
    return palette;
}

inline QList<Scheme> Schemes()
{
    static const QPalette standard = QApplication::palette();
    return {
        {"default", standard},
        {"dark", FromRoles(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2A, 0x2A, 0x2A),
                           QColor(0x42, 0x42, 0x42), QColor(0x2A, 0x82, 0xDA), Qt::white,
                           QColor(0x2A, 0x82, 0xDA), QColor(0x7F, 0x7F, 0x7F))},
        {"high contrast black", FromRoles(Qt::black, Qt::white, Qt::black, Qt::black,
                                          QColor(0x1A, 0xEB, 0xFF), Qt::black, QColor(0xFF, 0xFF, 0x00),
                                          QColor(0x3F, 0xF2, 0x3F))},
        {"high contrast white", FromRoles(Qt::white, Qt::black, Qt::white, Qt::white,
                                          QColor(0x37, 0x00, 0x6E), Qt::white, QColor(0x00, 0x00, 0x9F),
                                          QColor(0x60, 0x00, 0x00))},
    };
}

// The application's palette for the life of the object, then the one before it.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette& palette) : saved(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ScopedPalette() { QApplication::setPalette(saved); }
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;

private:
    QPalette saved;
};

// Saves a grab where TELVANTA_SAVE_RENDERS names a folder, to look at what was measured.
inline void SaveRender(const QImage& image, const QString& control, const char* scheme)
{
    const QString folder = qEnvironmentVariable("TELVANTA_SAVE_RENDERS");
    if (folder.isEmpty())
        return;
    QString name = control + QLatin1Char('-') + QString::fromLatin1(scheme) + QStringLiteral(".png");
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    image.save(folder + QLatin1Char('/') + name);
}

} // namespace PaletteContrast
