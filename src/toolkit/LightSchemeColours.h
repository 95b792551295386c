#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <utility>

class QWidget;

// Colours that a window's design gives for a light desktop (a light grey face, a near-black
// status text). They are the widget's while the application's palette draws dark text on
// light windows; under a dark palette the widget keeps the palette's own colours, because
// whatever stands on it (menus, toolbar texts, labels) takes its text from the palette and
// would be light on light. Follows the application's palette when it changes.
class LightSchemeColours : public QObject {
    Q_OBJECT
public:
    using Colours = QList<std::pair<QPalette::ColorRole, QColor>>;

    // Owned by widget, whose palette it sets from then on.
    LightSchemeColours(QWidget* widget, Colours colours);

    // palette with colours in it where palette is light, else as it is; for a palette that
    // widgets share (SharedPalette).
    static QPalette Over(QPalette palette, const Colours& colours);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QWidget* m_widget;
    Colours m_colours;
    bool m_applying = false;
};
