/*
 * Draws a button from pictures prepared ahead and turns a mouse click into Action. SetIcons shapes
 * and tints the pictures once, so painting only chooses one and copies it out. The mouse handlers
 * record in Hilited whether the press is over the button, State sets pState, and a change of
 * either asks for a repaint; PictureToDraw then combines them with the enabled and window-active
 * state. The accessible object reads the same state and goes through Press, so a screen reader and
 * the mouse end in the same signal.
 */
#include "phonebook/DialButton.h"

#include "shell/ExceptionHandler.h"
#include "shell/RuntimeExceptions.h"
#include "toolkit/AccessibleFactory.h"

#include <QAccessibleWidget>

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// The tint layer covers 121 parts in 255 of the copy (its mask is grey 134).
constexpr int LayerMaskGrey = 134;

// The shape of the button: the idle picture's transparency, opaque where it has none.
QImage ButtonMask(const QImage& idle)
{
    // A QImage made from a size starts with undefined pixels, so the loops have to write each one.
    QImage mask(idle.size(), QImage::Format_Alpha8);
    for (int y = 0; y < idle.height(); ++y) {
        for (int x = 0; x < idle.width(); ++x)
            mask.setPixelColor(x, y, QColor(0, 0, 0, qAlpha(idle.pixel(x, y))));
    }
    return mask;
}

int MaskAlpha(const QImage& mask, int x, int y)
{
    // Only the upper bounds are tested, since the callers count x and y from 0; a frame larger
    // than the idle picture gets 0 beyond it.
    return (x < mask.width() && y < mask.height()) ? qAlpha(mask.pixel(x, y)) : 0;
}

// source in the button's shape; outside the idle picture's area it is transparent.
QImage Shaped(const QImage& source, const QImage& mask)
{
    // ARGB32 stores the colours unmultiplied, so the alpha can be replaced without altering them,
    // and a scan line can be read as QRgb values. The alpha of source itself is dropped, not
    // combined with the mask.
    QImage shaped = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shaped.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shaped.scanLine(y));
        for (int x = 0; x < shaped.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), MaskAlpha(mask, x, y));
    }
    return shaped;
}

// The source seen through a layer of colour that covers (255 - 134) / 255 of it, in the
// button's shape.
QImage TintedCopy(const QImage& source, QColor colour, const QImage& mask)
{
    QImage tinted = Shaped(source, mask);
    const int cover = 255 - LayerMaskGrey;
    // The two weights, 134 and 121, add up to 255, so the result stays within 0 to 255; adding 127
    // rounds to the nearest. A channel of 200 becomes 26927 / 255 = 105 under black and 57782 /
    // 255 = 226 under white.
    const auto blend = [cover](int c, int layer) {
        return (c * LayerMaskGrey + layer * cover + 127) / 255;
    };
    for (int y = 0; y < tinted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(blend(qRed(p), colour.red()), blend(qGreen(p), colour.green()),
                            blend(qBlue(p), colour.blue()), qAlpha(p));
        }
    }
    return tinted;
}

// What a screen reader knows of the button: a push button that says what a press does now,
// dial or hang up, and can be pressed.
class DialButtonAccessible : public QAccessibleWidget {
public:
    explicit DialButtonAccessible(DialButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return DialButton::NameOfState(Button()->State());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return Button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        // Press raises Action even on a disabled button, so the enabling has to be tested here.
        if (name == pressAction() && Button()->isEnabled())
            Button()->Press();
    }

private:
    DialButton* Button() const { return static_cast<DialButton*>(widget()); }
};

} // namespace

QString DialButton::NameOfState(qint32 state)
{
    return state == 0 ? QStringLiteral("Dial") : QStringLiteral("Hang up");
}

DialButton::DialButton(QWidget* parent)
    : ActivateDelegation::DelegatedCanvas(parent)
{
    AccessibleFactory::Register<DialButton, DialButtonAccessible>();
    // Neither a click nor the Tab key moves the keyboard focus to the button.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &DelegatedCanvas::Activated, this, &DialButton::Event_Activate);
    connect(this, &DelegatedCanvas::Deactivated, this, &DialButton::Event_Deactivate);
}

void DialButton::SetIcons(const QPixmap& idle, const QPixmap& dial1, const QPixmap& dial2,
                          const QPixmap& dial3, const QPixmap& dial4)
{
    ExceptionHandler::Guarded("DialButton.SetIcons", [&] {
        // Thrown before anything is assigned, so the pictures of an earlier call stay whole.
        if (idle.isNull())
            throw NilObjectException();
        IdleImage = idle.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage mask = ButtonMask(IdleImage);
        HilitedIdleImage = TintedCopy(IdleImage, Qt::black, mask);
        DisabledIdleImage = TintedCopy(IdleImage, Qt::white, mask);
        const QPixmap* frames[] = {&dial1, &dial2, &dial3, &dial4};
        QImage* plain[] = {&Dial1Image, &Dial2Image, &Dial3Image, &Dial4Image};
        QImage* darker[] = {&HilitedDial1Image, &HilitedDial2Image, &HilitedDial3Image,
                            &HilitedDial4Image};
        // The three arrays run in parallel: position n must mean the same call frame in each.
        for (int n = 0; n < 4; ++n) {
            if (frames[n]->isNull())
                continue;
            *plain[n] = Shaped(frames[n]->toImage(), mask);
            *darker[n] = TintedCopy(*plain[n], Qt::black, mask);
        }
    });
}

void DialButton::Press()
{
    ExceptionHandler::Guarded("DialButton.Press", [&] { emit Action(); });
}

void DialButton::State(qint32 value)
{
    ExceptionHandler::Guarded("DialButton.State(integer)", [&] {
        if (value == pState)
            return;
        // Compared before pState is overwritten. Going from 0 to 1 changes the name, but from 1 to
        // 2 it stays "Hang up", and a screen reader is not disturbed for each frame.
        const bool renamed = NameOfState(value) != NameOfState(pState);
        pState = value;
        update();
        if (renamed) {
            // Sent after pState is set, so that a reader asking for the name in reply gets the new
            // one.
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    });
}

qint32 DialButton::State() const
{
    return ExceptionHandler::Guarded("DialButton.State() as integer", [&] { return pState; });
}

bool DialButton::IsOver(qint32 x, qint32 y) const
{
    return x >= 0 && x <= width() - 1 && y >= 0 && y <= height() - 1;
}

namespace {
QPoint PixelOf(const QMouseEvent* event)
{
    // Rounded down, not cut off: a position of -0.4 gives -1, which is outside, where a plain cast
    // would give 0 and count as over the button.
    const QPointF p = event->position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}
} // namespace

void DialButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    MouseDown();
}

void DialButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // With mouse tracking on, moves also arrive while no button is held, and those must not darken
    // the picture.
    if (event->buttons() != Qt::NoButton) {
        const QPoint p = PixelOf(event);
        MouseDrag(p.x(), p.y());
    }
}

void DialButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint p = PixelOf(event);
    MouseUp(p.x(), p.y());
}

void DialButton::MouseDown()
{
    ExceptionHandler::Guarded("DialButton.MouseDown", [&] {
        Hilited = true;
        update();
    });
}

void DialButton::MouseDrag(qint32 x, qint32 y)
{
    ExceptionHandler::Guarded("DialButton.MouseDrag", [&] {
        // Qt keeps sending moves to the pressed widget beyond its edges, so dragging off shows the
        // plain picture and dragging back the darker one.
        const bool over = IsOver(x, y);
        if (over == Hilited)
            return;
        Hilited = over;
        update();
    });
}

void DialButton::MouseUp(qint32 x, qint32 y)
{
    ExceptionHandler::Guarded("DialButton.MouseUp", [&] {
        Hilited = false;
        update();
        // Comes last, so that whoever receives Action finds the button already released; letting
        // go outside cancels the click.
        if (IsOver(x, y))
            emit Action();
    });
}

void DialButton::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Paint(g);
}

// The pointer leads to a member image, to be used at once and not kept across SetIcons; null means
// that nothing is drawn.
const QImage* DialButton::PictureToDraw() const
{
    const auto chosen = [this](const QImage& plain, const QImage& pressed) -> const QImage* {
        if (plain.isNull())
            return nullptr;
        if (Hilited && !pressed.isNull())
            return &pressed;
        return &plain;
    };
    switch (pState) {
    case 0:
        if (IdleImage.isNull())
            return nullptr;
        // Tested before the washed-out copy, so a press shows even while the window is inactive.
        if (Hilited && !HilitedIdleImage.isNull())
            return &HilitedIdleImage;
        if ((!isEnabled() || !isActive()) && !DisabledIdleImage.isNull())
            return &DisabledIdleImage;
        return &IdleImage;
    case 1:
        return chosen(Dial1Image, HilitedDial1Image);
    case 2:
        return chosen(Dial2Image, HilitedDial2Image);
    case 3:
        return chosen(Dial3Image, HilitedDial3Image);
    case 4:
        return chosen(Dial4Image, HilitedDial4Image);
    default:
        return nullptr;
    }
}

void DialButton::Paint(QPainter& g)
{
    ExceptionHandler::Guarded("DialButton.Paint", [&] {
        if (const QImage* picture = PictureToDraw())
            g.drawImage(QPoint(0, 0), *picture);
    });
}

// The idle picture depends on whether the window is active, so a change of that needs a repaint
// although pState stays the same.
void DialButton::Event_Activate()
{
    ExceptionHandler::Guarded("DialButton.Activate", [&] { update(); });
}

void DialButton::Event_Deactivate()
{
    ExceptionHandler::Guarded("DialButton.Deactivate", [&] { update(); });
}
