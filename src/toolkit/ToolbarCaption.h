#pragma once

#include <QLabel>

class QToolBar;

// The caption under a control that stands in a toolbar (a search field), as the toolbar's
// buttons show their texts under their icons: centred under the control, in the toolbar's
// font, shown while the control is and while the toolbar shows its buttons' texts.
class ToolbarCaption : public QLabel {
    Q_OBJECT
public:
    ToolbarCaption(const QString& text, QWidget* item, QToolBar* toolbar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow();

    QWidget* m_item;
    QToolBar* m_toolbar;
};
