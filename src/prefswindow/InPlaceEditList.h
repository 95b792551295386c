#pragma once

#include <QListWidget>

// A list whose rows are edited in place only when code asks for it, and whose open
// in-place edit code can end, keeping the text typed so far.
class InPlaceEditList : public QListWidget {
    Q_OBJECT
public:
    explicit InPlaceEditList(QWidget* parent = nullptr);

    // Ends the in-place edit of the current row, if one is open, as if the user had
    // confirmed it: the typed text goes into the row.
    void EndEdit();
    // The open in-place editor of the current row, or nullptr.
    QWidget* Editor() const;
};
