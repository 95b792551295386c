#pragma once

#include <QObject>
#include <QPalette>
#include <functional>

class QWidget;

// One palette for every widget of a class (the widget's own class, by name), made from the
// application's palette and made again whenever that changes. A palette set on each widget
// would be a new palette for each, and the style caches what it draws (scroll bars, frames)
// under the palette's key: every window made and closed would leave its pictures behind in
// Qt's pixmap cache. Widgets of a class that share one palette share those pictures.
class SharedPalette : public QObject {
    Q_OBJECT
public:
    using Make = std::function<QPalette(QPalette application)>;

    // Owned by widget. Gives widget's class the palette that make makes of the application's.
    SharedPalette(QWidget* widget, Make make);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QWidget* m_widget;
    Make m_make;
    bool m_applying = false;
};
