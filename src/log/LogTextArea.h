#pragma once

#include "toolkit/SATextArea.h"

#include <QTimer>
#include <memory>

class LogSlices;
class QTextBlock;
class QTextCursor;

// The log window's text area: the log read-only, one block per line, a line longer than
// PieceLength in blocks of that length that continue one another, because laying out one
// block costs far more than its length grows. It is filled a step at a time, the first step
// at once and the others from the event loop, and scrolled to the end when the last is in.
// Copying joins the pieces again, so a copied line is the line as stored. Tab stops stand
// one date or time field and a gap apart, so the fields of a log line never run together.
class LogTextArea : public SATextArea {
    Q_OBJECT
public:
    static constexpr qsizetype PieceLength = 8192;
    // The characters one step puts into the view.
    static constexpr qsizetype StepLength = 64 * 1024;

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

private:
    void Step(bool first);
    void Append(QTextCursor& cursor, const QString& slice);
    void ScrollToEnd();
    void SetTabStops();

    std::unique_ptr<LogSlices> m_source;
    QTimer m_steps;
    // The characters of the last line that the last block holds so far.
    qsizetype m_pieceLength = 0;
};
