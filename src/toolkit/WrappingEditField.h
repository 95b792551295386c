#pragma once

#include "toolkit/SATextArea.h"

// A text field for one line of text that is taller than a line: the text wraps within the
// box and shows from its start, where a one-line field would scroll its start out of sight.
// It stays one line: Return and Enter go to the window (its default button), Tab to the
// next control, and line breaks that are pasted or dropped in become blanks.
class WrappingEditField : public SATextArea {
    Q_OBJECT
public:
    explicit WrappingEditField(QWidget* parent = nullptr);

    QString text() const;
    // The new text, shown from its start.
    void setText(const QString& text);
    // Selects the whole text, leaving the cursor and the view at its start.
    void SelectAllFromStart();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
