#pragma once

#include <QString>
#include <Qt>
#include <initializer_list>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// The plain controls of the preferences window, named as the window refers to them.
namespace PreferencesControls {

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption,
                 const QString& helpTag = {});
// A label of the window's own text, never read as markup.
QLabel* Label(QWidget* parent, const char* name, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft, bool small = false);
QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& helpTag = {});

// One enabled state for a group of controls that a rule switches together.
void SetAllEnabled(std::initializer_list<QWidget*> controls, bool enabled);

} // namespace PreferencesControls
