#include "dialing/restartActionsWD.h"

#include "dialing/AroundCallActions.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SeeThroughShape.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QtMath>

namespace {

constexpr int PanelWidth = 489;
constexpr int PanelHeight = 131;
constexpr qreal CornerRadius = 20.0;
// Black at 163/255: dark enough for white text, light enough to see through.
constexpr int PlateAlpha = 163;
// The icon's square, its lower edge 21 pixels above the panel's bottom edge.
constexpr qreal IconLeft = 18.0;
constexpr qreal IconBottom = 21.0;
constexpr qreal IconSize = 96.0;

const QString StartText = QStringLiteral("When you hang up, click OK to ");

// Adds an arc drawn counter-clockwise from start to end (radians) about a centre given
// with y pointing up from the panel's bottom edge, joined by a line from the current
// point. An end below the start goes on through a full turn, so the angles need not be
// exact multiples of a quarter turn.
void AddArc(QPainterPath& path, qreal height, QPointF centre, qreal radius, qreal start,
            qreal end)
{
    qreal sweep = end - start;
    if (sweep < 0)
        sweep += 2 * M_PI;
    const QRectF box(centre.x() - radius, height - centre.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, qRadiansToDegrees(start), qRadiansToDegrees(sweep));
}

// The plate: the whole panel with round corners. Points are given with y pointing up.
QPainterPath PlatePath(qreal w, qreal h)
{
    const qreal r = CornerRadius;
    auto at = [h](qreal x, qreal y) { return QPointF(x, h - y); };
    QPainterPath path;
    path.moveTo(at(r, 0));
    path.lineTo(at(w - r, 0));
    AddArc(path, h, {w - r, r}, r, 4.71, 0.0);
    path.lineTo(at(w, h - r));
    AddArc(path, h, {w - r, h - r}, r, 0.0, 1.57);
    path.lineTo(at(r, h));
    AddArc(path, h, {r, h - r}, r, 1.57, 3.14);
    path.lineTo(at(0, r));
    AddArc(path, h, {r, r}, r, 3.14, 4.71);
    return path;
}

// One of the two message texts: bold, several lines, and never taking the mouse, so a
// press on the text drags the panel.
QLabel* MakeText(QWidget* panel, const char* name, const QRect& geometry, const QColor& colour)
{
    QFont bold = panel->font();
    bold.setBold(true);
    QLabel* text = FixedControls::WrappedLabel(panel, name, geometry, StartText, bold);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, colour);
    text->setPalette(palette);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    return text;
}

// The end of the message: what OK will restore.
void AppendRestoreText(QLabel* text)
{
    QString message = text->text();
    if (!Globals::iTunesWasPaused) {
        message += QStringLiteral("reset your iChat status to Available.");
    } else {
        message += QStringLiteral("resume iTunes playing");
        if (Globals::iChatWasPutToAway) {
            message += QStringLiteral(" and ");
            message += QStringLiteral("reset your iChat status to Available.");
        } else {
            message += QStringLiteral(".");
        }
    }
    text->setText(message);
}

} // namespace

QPointer<restartActionsWD>& restartActionsWD::Opened()
{
    static QPointer<restartActionsWD> panel;
    return panel;
}

restartActionsWD& restartActionsWD::Instance()
{
    if (!Opened())
        Opened() = new restartActionsWD;
    return *Opened();
}

restartActionsWD::restartActionsWD()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    CreateControls();
    StaticText1Shad_Open();
    StaticText1_Open();
    Event_Open();
}

void restartActionsWD::CreateControls()
{
    setObjectName(QStringLiteral("restartActionsWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Telvanta"));
    setFixedSize(PanelWidth, PanelHeight);
    CentreOnFrontmostScreen();

    // The shadow is made first, so the white text lies above it.
    StaticText1Shad = MakeText(this, "StaticText1Shad", {127, 16, 343, 63}, Qt::black);
    StaticText1 = MakeText(this, "StaticText1", {126, 15, 343, 63}, Qt::white);
    okBTN = FixedControls::Button(this, "okBTN", {390, 94, 80, 20}, QStringLiteral("OK"));
    connect(okBTN, &QPushButton::clicked, this, &restartActionsWD::okBTN_Action);
    CancelBTN = FixedControls::Button(this, "CancelBTN", {298, 94, 80, 20}, QStringLiteral("Cancel"));
    connect(CancelBTN, &QPushButton::clicked, this, &restartActionsWD::CancelBTN_Action);
    EscapeKey::Runs(*this, [this] { CancelBTN_Action(); });
}

void restartActionsWD::CentreOnFrontmostScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (QWidget* front = QApplication::activeWindow(); front && front->screen())
        screen = front->screen();
    if (!screen)
        return;
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

void restartActionsWD::StaticText1Shad_Open()
{
    ExceptionHandler::Guarded("restartActionsWD.StaticText1Shad.Open",
                              [this] { AppendRestoreText(StaticText1Shad); });
}

void restartActionsWD::StaticText1_Open()
{
    ExceptionHandler::Guarded("restartActionsWD.StaticText1.Open",
                              [this] { AppendRestoreText(StaticText1); });
}

void restartActionsWD::Event_Open()
{
    ExceptionHandler::Guarded("restartActionsWD.Open", [this] {
        setAttribute(Qt::WA_TranslucentBackground);
        SeeThroughShape::Apply(*this, PlatePath(width(), height()));
        Globals::SetWindowSystemModal(this);
    });
}

void restartActionsWD::okBTN_Action()
{
    ExceptionHandler::Guarded("restartActionsWD.okBTN.Action", [this] {
        close();
        if (Globals::iTunesWasPaused)
            Globals::iTunesPlay();
        if (Globals::iChatWasPutToAway)
            Globals::iChatAvailable();
    });
}

void restartActionsWD::CancelBTN_Action()
{
    ExceptionHandler::Guarded("restartActionsWD.CancelBTN.Action", [this] { close(); });
}

void restartActionsWD::mousePressEvent(QMouseEvent* event)
{
    ExceptionHandler::Guarded("restartActionsWD.MouseDown", [&] {
        const QPoint at = event->position().toPoint();
        xdown = at.x();
        ydown = at.y();
        event->accept();
    });
}

void restartActionsWD::mouseMoveEvent(QMouseEvent* event)
{
    ExceptionHandler::Guarded("restartActionsWD.MouseDrag", [&] {
        const QPoint at = event->position().toPoint();
        move(x() - (xdown - at.x()), y() - (ydown - at.y()));
        event->accept();
    });
}

void restartActionsWD::paintEvent(QPaintEvent*)
{
    ExceptionHandler::Guarded("restartActionsWD.Paint", [this] {
        const qreal w = width();
        const qreal h = height();
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillPath(PlatePath(w, h), QColor(0, 0, 0, PlateAlpha));
        const QPixmap& icon = Globals::myIcon();
        if (!icon.isNull())
            painter.drawPixmap(QRectF(IconLeft, h - IconBottom - IconSize, IconSize, IconSize),
                               icon, QRectF(icon.rect()));
    });
}

void restartActionsWD::closeEvent(QCloseEvent* event)
{
    // Only OK and Cancel close the panel; the window manager's close does not.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // A request that comes while this panel is on its way out gets a new one.
    if (Opened() == this)
        Opened() = nullptr;
    QWidget::closeEvent(event);
}
