#pragma once

#include <QString>
#include <QTextEdit>

// The box of the last page that shows the summary of the choices. Each line of the summary
// is a paragraph of its own: a bullet line's wrapped words stand under its first word, a
// sub-line's under its own indent, never back at the box's left edge; when the lines need
// more room than the box has, the box scrolls, so the last line can always be reached.
class SetupSummaryText : public QTextEdit {
    Q_OBJECT
public:
    explicit SetupSummaryText(QWidget* parent = nullptr);

    // Shows summary: lines ended by CR, the bullet lines beginning with a bullet and a
    // blank, the sub-lines with a TAB and two blanks.
    void SetSummary(const QString& summary);
    // The summary as it was given.
    const QString& Summary() const { return m_summary; }

private:
    QString m_summary;
};
