#pragma once

#include <QDialog>

// A dialog without a cancel button: Escape presses nothing and leaves it open, where a
// plain dialog would close as if cancelled.
class NoCancelDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
