#pragma once

#include "shell/RuntimeExceptions.h"

// The program's one exception type: a message naming the kind of error and a History
// of method labels, innermost first, one per line.
class ErrorException : public RuntimeException {
public:
    explicit ErrorException(const QString& message);
    const char* what() const noexcept override { return "ErrorException"; }

    void AddHistory(const QString& line);
    const QString& History() const { return history; }

    // Writes the Desktop log (when asked), shows the error window modally, then lets
    // ExceptionHandler decide whether to quit.
    void ShowError(bool writeLog);
    // Returns false when the log could not be written; errorText then says why.
    bool WriteLog(QString* errorText = nullptr) const;

private:
    QString history;
};
