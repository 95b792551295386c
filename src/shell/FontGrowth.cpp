#include "shell/FontGrowth.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLayout>
#include <QSize>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Below this a font counts as the usual one: metrics differ by a pixel between families
// that a layout's margins absorb.
constexpr double Tolerance = 1.02;

QRect Grown(const QRect& rect, double factor)
{
    // Both edges scaled, so that controls which meet at the usual font meet when grown.
    const int left = FontGrowth::Grown(rect.left(), factor);
    const int top = FontGrowth::Grown(rect.top(), factor);
    const int right = FontGrowth::Grown(rect.left() + rect.width(), factor);
    const int bottom = FontGrowth::Grown(rect.top() + rect.height(), factor);
    return {left, top, right - left, bottom - top};
}

bool HasFixedSize(const QWidget& widget)
{
    return widget.minimumSize() == widget.maximumSize();
}

// The widgets whose children are controls placed by the window rather than the parts of a
// compound control, which place their own.
QList<QWidget*> PlacedWithin(QWidget& container)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(&container)) {
        QList<QWidget*> pages;
        for (int index = 0; index < tabs->count(); ++index)
            pages.append(tabs->widget(index));
        return pages;
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(&container)) {
        QList<QWidget*> pages;
        for (int index = 0; index < stack->count(); ++index)
            pages.append(stack->widget(index));
        return pages;
    }
    const QString kind = QString::fromLatin1(container.metaObject()->className());
    const bool plain = kind == QLatin1String("QWidget") || kind == QLatin1String("QFrame")
                       || qobject_cast<QGroupBox*>(&container) != nullptr;
    if (!plain)
        return {};
    return container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

bool IsPanel(const QWidget& container)
{
    return qobject_cast<const QTabWidget*>(&container) || qobject_cast<const QStackedWidget*>(&container);
}

void GrowPlaced(QWidget& container, const QList<QWidget*>& placed, double factor,
                const QList<const QWidget*>& ownSize)
{
    const QLayout* layout = container.layout();
    for (QWidget* child : placed) {
        if (child->isWindow())
            continue;
        const bool placedByLayout = layout && layout->indexOf(child) >= 0;
        // Pages of a panel are sized by their panel; everything else by its place.
        if (!placedByLayout && !IsPanel(container)) {
            QRect place = Grown(child->geometry(), factor);
            if (ownSize.contains(child)) {
                const QPoint centre = place.center();
                place.setSize(child->size());
                place.moveCenter(centre);
            } else if (HasFixedSize(*child)) {
                child->setFixedSize(place.size());
            }
            child->setGeometry(place);
        }
        if (!ownSize.contains(child))
            GrowPlaced(*child, PlacedWithin(*child), factor, ownSize);
    }
}

} // namespace

double FontGrowth::Factor(const QFont& font)
{
    static const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
    // The usual font in pixels: 9 points at 96 dpi. A font made larger by a higher font
    // resolution (QT_FONT_DPI, Xft.dpi without scaling) draws larger than this too; under
    // Qt's scaling of the whole screen, fonts and windows grow together and this does not.
    QFont usual(QStringLiteral("Sans Serif"));
    usual.setPixelSize(12);
    const QFontMetricsF now(font);
    const QFontMetricsF before(usual);
    const double factor = std::max(now.height() / before.height(),
                                   now.horizontalAdvance(sample) / before.horizontalAdvance(sample));
    return factor < Tolerance ? 1.0 : factor;
}

int FontGrowth::Grown(int length, double factor)
{
    return static_cast<int>(std::lround(length * factor));
}

QSize FontGrowth::Grown(const QSize& size, double factor)
{
    return {Grown(size.width(), factor), Grown(size.height(), factor)};
}

void FontGrowth::Grow(QWidget& area, double factor, const QList<const QWidget*>& ownSize)
{
    if (factor == 1.0)
        return;
    if (HasFixedSize(area))
        area.setFixedSize(Grown(area.size(), factor));
    // The area is the window's own: whatever its class, the controls on it are placed.
    GrowPlaced(area, area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), factor, ownSize);
}
