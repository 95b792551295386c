#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A ring in the highlight colour around whichever of the given controls has the keyboard
// focus, for controls whose style marks the focus nowhere (a list shows its selection the
// same with and without it). The ring lies over the control's own border, so it shows
// also where the control touches the window's edge, and it follows the control as it
// moves, resizes and hides.
class FocusFrame : public QWidget {
    Q_OBJECT
public:
    FocusFrame(QWidget& window, const QList<QWidget*>& controls);

    // The control ringed now, or null.
    QWidget* Control() const { return ringed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FocusChanged(QWidget* now);
    void Ring(QWidget* control);
    void Place();

    QWidget& owner;
    QList<QPointer<QWidget>> controls;
    QPointer<QWidget> ringed;
};
