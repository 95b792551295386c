#include "phonebook/LargeTypeWindow.h"

#include "shell/ExceptionHandler.h"
#include "toolkit/SeeThroughShape.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal CornerRadius = 20;
constexpr int PanelOpacity = 163;

QPainterPath PanelShape(const QRectF& rect)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, CornerRadius, CornerRadius);
    return shape;
}

} // namespace

LargeTypeWindow::LargeTypeWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A clicked panel is gone for good.
    setAttribute(Qt::WA_DeleteOnClose);
}

QFont LargeTypeWindow::Font(qint32 size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(size);
    return font;
}

qint32 LargeTypeWindow::Create(qint32 left, qint32 top, qint32 width, qint32 height)
{
    if (width <= 0 || height <= 0)
        return 1;
    setGeometry(left, top, width, height);
    return 0;
}

void LargeTypeWindow::Draw(const QString& text, qint32 size, qint32 x, qint32 y)
{
    ExceptionHandler::Guarded("LargeTypeWindow.Draw", [&] {
        m_text = text;
        m_size = size;
        m_origin = QPoint(x, y);
        // What a screen reader reads of the panel.
        setAccessibleName(text);
        update();
    });
}

void LargeTypeWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, PanelOpacity));
    painter.drawPath(PanelShape(rect()));
    if (m_size <= 0)
        return;
    painter.setPen(Qt::white);
    painter.setFont(Font(m_size));
    // The panel shows a dial string, which reads from left to right in every language.
    painter.setLayoutDirection(Qt::LeftToRight);
    // The origin counts upward from the bottom edge.
    painter.drawText(QPoint(m_origin.x(), height() - m_origin.y()), m_text);
}

void LargeTypeWindow::showEvent(QShowEvent* event)
{
    // The panel never has the focus, so keys go to the window behind it: they are caught
    // on their way there.
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void LargeTypeWindow::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

namespace {

// A modifier pressed on its own is the start of a combination (Ctrl of Ctrl+W): the panel
// waits for the key that completes it, so that the combination closes the panel and not
// the window behind.
bool IsModifier(const QEvent* event)
{
    switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

bool LargeTypeWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (keyEvent && IsModifier(event))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken here, a key such as Escape or Ctrl+W never reaches the shortcut of the
        // window behind.
        event->accept();
        return true;
    case QEvent::KeyPress:
        ExceptionHandler::Guarded("LargeTypeWindow.KeyDown", [this] { close(); });
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void LargeTypeWindow::resizeEvent(QResizeEvent* event)
{
    SeeThroughShape::Apply(*this, PanelShape(QRectF(QPointF(), size())));
    QWidget::resizeEvent(event);
}

void LargeTypeWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    ExceptionHandler::Guarded("LargeTypeWindow.MouseDown", [&] { m_pressed = true; });
}

void LargeTypeWindow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    ExceptionHandler::Guarded("LargeTypeWindow.MouseUp", [&] {
        // Wherever the button goes up, the panel that had the press closes.
        if (m_pressed)
            close();
    });
}
