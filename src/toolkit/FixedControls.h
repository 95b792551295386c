#pragma once

#include <QRect>
#include <QString>

class QFont;
class QLabel;
class QPixmap;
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

// A message of several lines: from the top left, wrapped at the label's width.
QLabel* WrappedLabel(QWidget* parent, const char* name, const QRect& place, const QString& text,
                     const QFont& font);
// A picture drawn to fill its place.
QLabel* Picture(QWidget* parent, const char* name, const QRect& place, const QPixmap& picture);

QPushButton* Button(QWidget* parent, const char* name, const QRect& place, const QString& text);

} // namespace FixedControls
