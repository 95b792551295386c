#pragma once

#include "shell/ErrorException.h"

#include <exception>
#include <type_traits>

class QString;

namespace ExceptionHandler {

// The quit argument of the latest HandleException call.
extern bool quitRequested;

// Converts the nine run-time kinds (and a missing exception) into an ErrorException and
// throws it; extends and rethrows an ErrorException; returns for every other kind.
void HandleException(std::exception_ptr exception, bool quit, const QString& label);

// Quits the application when quitRequested is set.
void HandlePostException();

// The application's last handler: reports an exception that no catch-all took.
// Returns true when it was reported, false when it was of a kind that is dropped.
bool HandleUnhandled(std::exception_ptr exception);

// The catch-all that ends every labelled method: runs body, and on any exception hands it
// to HandleException with this label. A dropped exception gives the body's default result.
template <typename Body>
auto Guarded(const char* label, Body&& body) -> std::invoke_result_t<Body>
{
    using Result = std::invoke_result_t<Body>;
    try {
        return body();
    } catch (...) {
        HandleException(std::current_exception(), true, QString::fromLatin1(label));
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
}

} // namespace ExceptionHandler
