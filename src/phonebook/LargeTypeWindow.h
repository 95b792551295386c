#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// The large-type panel: a borderless, translucent window above all others that shows one
// text in white on a black rounded panel, until the user clicks it. It never takes the
// keyboard focus from the window the user works in; the next key the user presses closes
// it, as a click does, and does nothing else.
class LargeTypeWindow : public QWidget {
    Q_OBJECT
public:
    LargeTypeWindow();

    // The face of the large type at size pixels: the desktop's sans-serif font, bold.
    static QFont Font(qint32 size);

    // Gives the panel its frame on the screen. 0 on success; any other value when no
    // panel can have that frame, after which the panel must not be shown.
    qint32 Create(qint32 left, qint32 top, qint32 width, qint32 height);

    // Paints the panel and writes text at size, starting x pixels from the panel's left
    // edge with its baseline y pixels above the bottom edge.
    void Draw(const QString& text, qint32 size, qint32 x, qint32 y);

    QString Text() const { return m_text; }
    qint32 TextSize() const { return m_size; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    qint32 m_size = 0;
    QPoint m_origin;
    bool m_pressed = false;
};
