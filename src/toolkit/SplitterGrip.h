#pragma once

#include <QColor>
#include <QList>
#include <QSize>

class QPainter;

// The grip a splitter bar draws at its middle: short grip lines or small embossed dimples,
// small or large, one to three of them, in greys for a light or a dark window background,
// dimmed while the bar's window is inactive or the bar disabled.
class SplitterGrip {
public:
    // Grip styles for setHandleType.
    enum HandleTypes {
        AutomaticHandle = 0,
        SmallLines = 1,
        LargeLines = 2,
        SmallDimples = 3,
        LargeDimple = 4,
    };

    // Public grip options; a window may change them and the next paint shows them.
    bool handleDimple = false;
    bool handleLarge = false;
    int handleCount = 0;

    // The window behind the bar is dark: other greys and unscaled dimple shading.
    bool backgroundDark = false;

    QColor colorLight;
    QColor colorMedium;
    QColor colorDark;
    QColor colorLightDisabled;
    QColor colorMediumDisabled;
    QColor colorDarkDisabled;

    // Brightness per pixel of a large dimple, indexed [column][row] from 1 to 5; a negative
    // entry is a pixel left transparent.
    double dimplePixelValue[6][6] = {};
    double dimplePixelValueDisabled[6][6] = {};

    // Sets the six greys and fills both dimple tables for the background.
    void SetBackground(bool dark);

    // Sets the options for one of the styles. The automatic style chooses from the bar's
    // thickness (across its axis) and length; any unknown style draws no grip.
    void setHandleType(int type, int thickness, int length);

    // The offsets of the grips from the bar's middle, for a step between grips.
    static QList<int> Offsets(double step, int count);

    // How the bar is drawn at a paint.
    struct Surface {
        QSize size;
        bool isVertical = false;
        // The bar's Top in the window; a bar reaching above the window draws from there.
        int top = 0;
        // The window is active and the bar enabled (or the bar has not opened yet).
        bool normal = true;
        // A drag without live drag is under way: the bar shows an outline.
        bool outline = false;
    };

    void drawHandle(QPainter& g, const Surface& surface) const;
    void drawBar(QPainter& g, const Surface& surface, int x, int y) const;
    void drawDimple(QPainter& g, const Surface& surface, int x, int y) const;

    // The grey of a brightness; brightness above 1.0 is white.
    static QColor Grey(double brightness);
};
