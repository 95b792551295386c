#pragma once

#include "shell/RuntimeExceptions.h"

// The program's one exception type: a message naming the kind of error and a History
// of method labels, innermost first, one per line.
class ErrorException : public RuntimeException {
public:
    // The line end of the history and of the error log.
    static constexpr char LineEnd = '\n';

    explicit ErrorException(const QString& message);
    const char* what() const noexcept override { return "ErrorException"; }

    void AddHistory(const QString& line);
    const QString& History() const { return history; }

    // Writes the Desktop log (when asked), shows the error window modally, then lets
    // ExceptionHandler decide whether to quit.
    void ShowError(bool writeLog);
    // Writes "<application> error.log" on the Desktop, replacing an earlier one. Returns
    // false when the log could not be written; errorText then says where and why.
    bool WriteLog(QString* errorText = nullptr) const;

private:
    QString history;
};
