#pragma once

#include <QString>
#include <exception>

// The run-time error kinds that the error road tells apart. C++ raises none of them by
// itself: the checked accessors (Checked.h) and the platform layer throw them where the
// program relies on the error, and ExceptionHandler maps the standard library's own
// exceptions onto the matching kind.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {}) : Message(std::move(message)) {}
    const char* what() const noexcept override { return "RuntimeException"; }
    QString Message;
};

#define TELVANTA_RUNTIME_KIND(Name)                                   \
    class Name : public RuntimeException {                            \
    public:                                                           \
        using RuntimeException::RuntimeException;                     \
        const char* what() const noexcept override { return #Name; }  \
    };

TELVANTA_RUNTIME_KIND(EndException)
TELVANTA_RUNTIME_KIND(NilObjectException)
TELVANTA_RUNTIME_KIND(OutOfBoundsException)
TELVANTA_RUNTIME_KIND(OutOfMemoryException)
TELVANTA_RUNTIME_KIND(StackOverflowException)
TELVANTA_RUNTIME_KIND(TypeMismatchException)
TELVANTA_RUNTIME_KIND(IllegalCastException)
TELVANTA_RUNTIME_KIND(FunctionNotFoundException)
TELVANTA_RUNTIME_KIND(KeyChainException)
TELVANTA_RUNTIME_KIND(RegistryAccessErrorException)
// Kinds that the handler drops.
TELVANTA_RUNTIME_KIND(IOException)
TELVANTA_RUNTIME_KIND(KeyNotFoundException)
TELVANTA_RUNTIME_KIND(UnsupportedFormatException)

#undef TELVANTA_RUNTIME_KIND
