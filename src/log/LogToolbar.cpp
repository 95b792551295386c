/*
 * Builds a fixed toolbar whose push items all report through the one Action signal, so a listener
 * connects once and sorts the items out afterwards. The constructor adds the push items first and
 * an expanding spacer last; AppendSearchField relies on that order, because whatever it adds lands
 * beyond the spacer.
 */
#include "log/LogToolbar.h"

#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"
#include "toolkit/ToolbarCaption.h"

LogToolbar::LogToolbar(QWidget* parent)
    : QToolBar(parent)
{
    ExceptionHandler::Guarded("LogToolbar.Constructor", [this] {
        setMovable(false);
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        ClearItem = PushItem("ClearItem", QStringLiteral("Clear"), QStringLiteral("Clear the log."),
                             ProjectResources::ClearPic());
        ReloadItem = PushItem("ReloadItem", QStringLiteral("Reload"),
                              QStringLiteral("Refresh the log."), ProjectResources::ReloadPic());
        MarkItem = PushItem("MarkItem", QStringLiteral("Mark"),
                            QStringLiteral("Put a mark in the log file with date and time."),
                            ProjectResources::MarkPic());
        auto* space = new QWidget(this);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        ToolItem2 = addWidget(space);
        ToolItem2->setObjectName(QStringLiteral("ToolItem2"));
        ToolItem2->setText(QStringLiteral("Untitled"));
    });
}

QAction* LogToolbar::PushItem(const char* name, const QString& caption, const QString& helpTag,
                              const QPixmap& icon)
{
    auto* item = new QAction(caption, this);
    // LogWD::LogToolbar1_Action compares this name, ignoring case, to choose what to do; a name
    // changed here alone leaves the button without effect.
    item->setObjectName(QString::fromLatin1(name));
    item->setToolTip(helpTag);
    // A null pixmap leaves the item with its caption alone.
    if (!icon.isNull())
        item->setIcon(QIcon(icon));
    addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { emit Action(item); });
    return item;
}

void LogToolbar::AppendSearchField(QWidget* field, const QString& caption)
{
    addWidget(field);
    new ToolbarCaption(caption, field, this);
}
