#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <vector>

// What a user at a larger font would miss: a text wider or taller than the box it is drawn
// in, and a control that lies outside the area it stands on (where no scroll area lets it
// be scrolled to). Only what shows is looked at: the page of a panel that is not shown
// is looked at once it is.
namespace TextFits {

// The application's font at another size while it lives; windows made meanwhile take it.
class ScopedFontSize {
public:
    explicit ScopedFontSize(qreal points) : saved(QApplication::font())
    {
        QFont font = saved;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ScopedFontSize() { QApplication::setFont(saved); }
    ScopedFontSize(const ScopedFontSize&) = delete;
    ScopedFontSize& operator=(const ScopedFontSize&) = delete;

private:
    QFont saved;
};

inline std::string Name(const QWidget& widget)
{
    const QString name = widget.objectName().isEmpty()
                             ? QString::fromLatin1(widget.metaObject()->className())
                             : widget.objectName();
    return name.toStdString();
}

inline std::string Need(const QSize& needs, const QSize& has)
{
    return " needs " + std::to_string(needs.width()) + "x" + std::to_string(needs.height()) + ", has "
           + std::to_string(has.width()) + "x" + std::to_string(has.height());
}

// A label that shows its text shortened with "…" and the whole of it in its tool tip
// hides nothing.
inline bool ElidedVisibly(const QLabel& label)
{
    return label.text().contains(QChar(0x2026)) && !label.toolTip().isEmpty();
}

inline void CheckLabel(const QLabel& label, std::vector<std::string>& cut)
{
    if (label.text().isEmpty() || ElidedVisibly(label))
        return;
    const QRect box = label.contentsRect();
    const QFontMetrics metrics(label.font());
    QSize needs;
    if (label.wordWrap()) {
        needs = metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, label.text()).size();
        needs.setHeight(label.heightForWidth(label.width()) - (label.height() - box.height()));
    } else {
        needs = metrics.size(0, label.text());
    }
    if (needs.width() > box.width() || needs.height() > box.height())
        cut.push_back(Name(label) + " \"" + label.text().left(40).toStdString() + "\"" + Need(needs, box.size()));
}

inline void CheckButton(const QAbstractButton& button, std::vector<std::string>& cut)
{
    if (button.text().isEmpty())
        return;
    const QFontMetrics metrics(button.font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, button.text());
    QSize needs;
    if (qobject_cast<const QPushButton*>(&button)) {
        const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
        needs = QSize(text.width() + margin, text.height());
    } else {
        // A check box's or radio button's hint is its indicator, the gap and the text.
        needs = QSize(button.sizeHint().width(), text.height());
    }
    if (needs.width() > button.width() || needs.height() > button.height())
        cut.push_back(Name(button) + " \"" + button.text().toStdString() + "\"" + Need(needs, button.size()));
}

inline void CheckTabs(const QTabBar& bar, std::vector<std::string>& cut)
{
    int needs = 0;
    for (int index = 0; index < bar.count(); ++index) {
        const QFontMetrics metrics(bar.font());
        needs += metrics.horizontalAdvance(bar.tabText(index));
        if (bar.tabRect(index).width() < metrics.horizontalAdvance(bar.tabText(index)))
            cut.push_back(Name(bar) + " tab \"" + bar.tabText(index).toStdString() + "\"");
    }
    if (bar.sizeHint().width() > bar.width())
        cut.push_back(Name(bar) + Need(bar.sizeHint(), bar.size()));
}

// The controls of window that show whose text does not fit their box, each with what it
// needs.
inline std::vector<std::string> CutTexts(const QWidget& window)
{
    std::vector<std::string> cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->pixmap().isNull())
                CheckLabel(*label, cut);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            CheckButton(*button, cut);
        } else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            CheckTabs(*bar, cut);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            const int needs = QFontMetrics(group->font()).horizontalAdvance(group->title());
            if (needs > group->width())
                cut.push_back(Name(*group) + " title \"" + group->title().toStdString() + "\"");
        }
    }
    return cut;
}

// The controls of window that show and reach out of the area they stand on: a plain
// container, a group box or a page. What stands in a scroll area can be scrolled to; a
// picture is no control.
inline std::vector<std::string> OutsideControls(const QWidget& window)
{
    std::vector<std::string> outside;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        if (!parent || !widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        // A picture may show only in part, as a backdrop does.
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->pixmap().isNull())
            continue;
        const QString kind = QString::fromLatin1(parent->metaObject()->className());
        const bool placedOn = (kind == QLatin1String("QWidget") || qobject_cast<const QGroupBox*>(parent))
                              && parent->objectName() != QLatin1String("qt_scrollarea_viewport");
        if (placedOn && !parent->rect().contains(widget->geometry()))
            outside.push_back(Name(*widget) + " on " + Name(*parent));
    }
    return outside;
}

} // namespace TextFits
