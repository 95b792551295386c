#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class SmartSplitter;

// A transparent overlay over a whole window that shows how a SmartSplitter sees its
// surroundings while the splitter's debug mode is on: a green frame around the splitter,
// the range in which it may move with its limits, the two offset lines with their values,
// and a red frame around each attached control, crossed out while the control is hidden.
// The marks are drawn off screen into a picture made once and shown over the controls;
// mouse clicks pass through to the controls below.
class CanvasSmartSplitterDebugger : public QWidget {
    Q_OBJECT
public:
    explicit CanvasSmartSplitterDebugger(QWidget* parent = nullptr);

    // The overlay shows its picture; set by the splitter's debug mode.
    bool debug = false;

    // Empties the picture (making it first, in debug mode) and the box of what was drawn.
    void clearP();
    // A red frame around the control, crossed while it is hidden.
    void markControl(QWidget* c);
    // The splitter's frame, its range between the two limits and its offset lines.
    void markSplitter(SmartSplitter* s, int lowerLimit, int upperLimit, bool vertical);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Follows the size of the window it covers.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void Event_Paint(QPainter& g);
    // align: 0 the box starts at x, 1 it is centred on x, 2 it ends at x.
    void drawBoxedString(const QString& text, int x, int y, int align);
    void drawX(QWidget* c);
    void drawBox(QWidget* c);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int x, int y, int w, int h);
    // True when there is no picture afterwards.
    bool createP();
    // A control's rectangle in the overlay's coordinates.
    QRect RectOf(const QWidget* c) const;

    // The picture with its mask as transparency: white in the mask is fully transparent.
    QImage p;
    int lastWidth = 0;
    int lastHeight = 0;
    int boxHeight = 0;
    int minXdrawn = 0;
    int minYdrawn = 0;
    int maxXdrawn = 0;
    int maxYdrawn = 0;
    bool alreadyWarned = false;
    bool opened = false;
    // The picture's current drawing colour and font.
    QColor foreColor;
    QFont font;
};
