#pragma once

#include "toolkit/SATextArea.h"

#include <QElapsedTimer>
#include <QList>
#include <QTextBlock>
#include <QTimer>
#include <memory>

class LogSlices;
class QTextCursor;

// The log window's text area: the log read-only. Lines share a block, joined by LINE
// SEPARATOR, until the block holds BlockLength characters, because the document keeps records
// for every block and every paragraph break that outweigh a short line; the view counts the
// lines of a block that it has not laid out, so that its scroll bar still moves by lines. No
// block grows past PieceLength: a line that would carry it further goes on in blocks that
// continue one another, because laying out one block costs far more than its length grows.
// It is filled a step at a time, the first step at once and the others from the event loop,
// and scrolled to the end when the last is in. The document takes PARAGRAPH SEPARATOR and the
// noncharacters U+FDD0 and U+FDD1 for block breaks wherever they come from, so where the log
// holds one of them, or a LINE SEPARATOR (which would pass for one that joins lines), the
// document holds a stand-in: a LINE SEPARATOR for the two separators, which the view shows as
// the break they mean, and NoncharacterStandIn for the noncharacters. Copying gives the log's text: every line end as
// "\n", the log's own characters for their stand-ins, the pieces of a line joined again. Tab
// stops stand one date or time field and a gap apart, so the fields of a log line never run
// together. A number (with a date and a time) that follows right-to-left text, Arabic or
// Hebrew names, or that holds Arabic-Indic digits, is isolated left to right between
// direction marks of the view's own, so it shows in the order it is dialled; copying leaves
// those marks out.
class LogTextArea : public SATextArea {
    Q_OBJECT
public:
    static constexpr qsizetype PieceLength = 8192;
    // The characters after which the next line end also ends the block.
    static constexpr qsizetype BlockLength = 1024;
    // The characters one step puts into the view.
    static constexpr qsizetype StepLength = 64 * 1024;
    // A noncharacter that the document holds as it is, drawn as U+FDD0 and U+FDD1 would be.
    static constexpr char16_t NoncharacterStandIn = 0xFDD2;

    explicit LogTextArea(QWidget* parent = nullptr);
    ~LogTextArea() override;

    // Replaces the text with what source hands out; a fill under way is dropped.
    void Fill(std::unique_ptr<LogSlices> source);
    // Whether a fill has steps still to come.
    bool Filling() const;
    // Whether block goes on with the line of the block before it.
    static bool Continues(const QTextBlock& block);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Step(bool first);
    // last: no slice follows, so a number at its end is complete.
    void Append(QTextCursor& cursor, const QString& slice, bool last);
    // Notes the lines that block and the blocks after it hold.
    void CountLines(QTextBlock block);
    // Gives the blocks not laid out the lines noted for them again.
    void RecountLines();
    // Has the view fit its scroll bar to the lines counted.
    void SizeChanged();
    // Turns the block that a triple click selected into the line at position, with its end:
    // less where the block holds more lines, more where the line goes on in further blocks.
    void SelectLine(int position);
    // The selected text as the log has it.
    QString LogText(int start, int end) const;
    void ScrollToEnd();
    void SetTabStops();

    std::unique_ptr<LogSlices> m_source;
    QTimer m_steps;
    // Since the last double click, so that a click soon after it selects a line.
    QElapsedTimer m_sinceDoubleClick;
    // The characters that the last block holds so far.
    qsizetype m_blockLength = 0;
    struct StandIn {
        int position;
        char16_t original;
    };
    // Where the document holds a stand-in for a character of the log, in ascending order of
    // position; the LINE SEPARATORs not among them join lines and are copied as "\n".
    QList<StandIn> m_standIns;
    // The original of a direction mark that the view adds: none.
    static constexpr char16_t ViewOwn = 0;
    // The start of a number at the end of the last slice, put in with the next one.
    QString m_heldBack;
    // Whether right-to-left text came since the last left-to-right letter of the block.
    bool m_afterRightToLeft = false;
};
