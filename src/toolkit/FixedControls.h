#pragma once

#include <QRect>
#include <QString>

class QFont;
class QLabel;
class QPushButton;
class QWidget;

// The plain controls of the windows laid out at fixed places, made the one way they all
// need: named, placed, texts shown as plain text, buttons pressed by Return only when a
// window makes one of them its default.
namespace FixedControls {

QLabel* Label(QWidget* parent, const char* name, const QRect& place, const QString& text = {},
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QLabel* Label(QWidget* parent, const char* name, const QRect& place, const QString& text,
              Qt::Alignment alignment, const QFont& font);

QPushButton* Button(QWidget* parent, const char* name, const QRect& place, const QString& text);

} // namespace FixedControls
