#include "toolkit/LightSchemeColours.h"

#include "toolkit/TextContrast.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

LightSchemeColours::LightSchemeColours(QWidget* widget, Colours colours)
    : QObject(widget), m_widget(widget), m_colours(std::move(colours))
{
    widget->installEventFilter(this);
    Apply();
}

bool LightSchemeColours::eventFilter(QObject* watched, QEvent* event)
{
    // A new application palette reaches a window, and a child through its parent, as a
    // change of the widget's palette; so does Apply's own, which changes nothing more.
    if (watched == m_widget && event->type() == QEvent::PaletteChange && !m_applying)
        Apply();
    return QObject::eventFilter(watched, event);
}

void LightSchemeColours::Apply()
{
    m_applying = true;
    // A palette with no role set inherits every role.
    QPalette own;
    if (!TextContrast::DarkScheme(QApplication::palette(m_widget))) {
        for (const auto& [role, colour] : m_colours)
            own.setColor(role, colour);
    }
    m_widget->setPalette(own);
    m_applying = false;
}

QPalette LightSchemeColours::Over(QPalette palette, const Colours& colours)
{
    if (!TextContrast::DarkScheme(palette)) {
        for (const auto& [role, colour] : colours)
            palette.setColor(role, colour);
    }
    return palette;
}
