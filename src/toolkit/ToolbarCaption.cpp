#include "toolkit/ToolbarCaption.h"

#include <QEvent>
#include <QToolBar>

ToolbarCaption::ToolbarCaption(const QString& text, QWidget* item, QToolBar* toolbar)
    : QLabel(text, toolbar)
    , m_item(item)
    , m_toolbar(toolbar)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    item->installEventFilter(this);
    connect(toolbar, &QToolBar::toolButtonStyleChanged, this, &ToolbarCaption::Follow);
    Follow();
}

bool ToolbarCaption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_item) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Follow();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void ToolbarCaption::Follow()
{
    // The toolbar lays its controls out centred, so under the control lies as much room as
    // above it; the caption takes that room down to the toolbar's bottom, where the
    // buttons' texts stand.
    const QRect item = m_item->geometry();
    const int top = item.bottom() + 1;
    setGeometry(item.left(), top, item.width(), qMax(m_toolbar->contentsRect().bottom() + 1 - top, 0));
    setVisible(!m_item->isHidden() && m_toolbar->toolButtonStyle() != Qt::ToolButtonIconOnly);
}
