#pragma once

#include <QList>

class QFont;
class QSize;
class QWidget;

// The windows laid out at fixed places are drawn for the desktop's usual font (Sans,
// 9 points at 96 dpi: 12 pixels). A larger font needs more room for every text, so such a window grows as a
// whole, places and sizes alike, by how much larger its font is: at the usual font it keeps
// its sizes to the pixel, and at any font its texts fit their boxes as they do at that one.
namespace FontGrowth {

// How much larger than the usual font the font draws (its line height or its text width,
// whichever grew more); 1 for the usual font or a smaller one.
double Factor(const QFont& font);

int Grown(int length, double factor);
QSize Grown(const QSize& size, double factor);

// Grows area's fixed size, where it has one, and the place of every control that stands
// on it at a place of its own (not one of a layout), through the plain containers within
// (frames, group boxes, page panels and the pages of tab panels). The controls of
// ownSize draw at a size of their own: they keep it, centred on where their grown place
// would be centred.
void Grow(QWidget& area, double factor, const QList<const QWidget*>& ownSize = {});

} // namespace FontGrowth
