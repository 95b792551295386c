#include "toolkit/SharedPalette.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

SharedPalette::SharedPalette(QWidget* widget, Make make)
    : QObject(widget), m_widget(widget), m_make(std::move(make))
{
    widget->installEventFilter(this);
    Apply();
}

bool SharedPalette::eventFilter(QObject* watched, QEvent* event)
{
    // A new application palette does away with the palettes of classes, and reaches the
    // widget as a change of its palette.
    if (watched == m_widget && event->type() == QEvent::PaletteChange && !m_applying)
        Apply();
    return QObject::eventFilter(watched, event);
}

void SharedPalette::Apply()
{
    QPalette shared = m_make(QGuiApplication::palette());
    // Taken whole, as a class's palette is: a widget then takes it over as it is, rather than
    // a copy of its own made by resolving what was set against what is inherited.
    shared.setResolveMask(0);
    const char* name = m_widget->metaObject()->className();
    // The palette in place is kept: only a new one is a new key for the style's pictures.
    if (QApplication::palette(name) == shared)
        return;
    m_applying = true;
    QApplication::setPalette(shared, name);
    m_applying = false;
}
