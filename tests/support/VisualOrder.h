#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <utility>
#include <vector>

// The characters of a text as they show from left to right on one line, laid out in a
// paragraph of the given direction; the invisible format characters (direction marks and
// the like) are left out. Digits keep their own shapes, so the order of Arabic-Indic digit
// groups shows as it appears.
inline QString VisualOrder(const QString& text, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    std::vector<std::pair<qreal, QChar>> shown;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Format)
            continue;
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        if (runs.isEmpty() || runs.first().positions().isEmpty())
            continue;
        shown.emplace_back(runs.first().positions().first().x(), c);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QString order;
    for (const auto& [x, c] : shown)
        order += c;
    return order;
}
