/*
 * Brings exceptions of many kinds down to ErrorException and ends the program after a reported
 * one. Each guard calls HandleException, which converts, extends or drops what it caught;
 * HandleUnhandled reports what gets past the guards. The quit flag links the two ends:
 * HandleException sets it, and HandlePostException reads it once the error has been shown.
 */
#include "shell/ExceptionHandler.h"

#include <QApplication>
#include <QString>
#include <QThread>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace ExceptionHandler {

bool quitRequested = false;

namespace {

[[noreturn]] void RaiseNew(const QString& message, const QString& label)
{
    ErrorException error(message);
    error.AddHistory(QStringLiteral("Error occurred on: ") + label);
    throw error;
}

} // namespace

void HandleException(std::exception_ptr exception, bool quit, const QString& label)
{
    // Set before anything can throw, so the flag holds for converted, extended and dropped
    // exceptions alike.
    quitRequested = quit;
    // Tested first because std::rethrow_exception must not be given a null pointer.
    if (!exception)
        RaiseNew(QStringLiteral("Unknown exception"), label);
    try {
        std::rethrow_exception(exception);
    } catch (EndException&) {
        // Returning drops the exception: the guard that called then gives its default result and
        // the program carries on.
        return;
    } catch (NilObjectException&) {
        RaiseNew(QStringLiteral("NIL object assignment"), label);
    } catch (OutOfBoundsException&) {
        RaiseNew(QStringLiteral("Out of bounds"), label);
    } catch (std::out_of_range&) {
        RaiseNew(QStringLiteral("Out of bounds"), label);
    } catch (OutOfMemoryException&) {
        RaiseNew(QStringLiteral("Out of memory"), label);
    } catch (std::bad_alloc&) {
        RaiseNew(QStringLiteral("Out of memory"), label);
    } catch (StackOverflowException&) {
        RaiseNew(QStringLiteral("Stack overflow"), label);
    } catch (TypeMismatchException&) {
        RaiseNew(QStringLiteral("Invalid type assignment"), label);
    } catch (IllegalCastException&) {
        RaiseNew(QStringLiteral("Illegal cast"), label);
    } catch (std::bad_cast&) {
        RaiseNew(QStringLiteral("Illegal cast"), label);
    } catch (FunctionNotFoundException&) {
        RaiseNew(QStringLiteral("Function not found"), label);
    } catch (KeyChainException&) {
        RaiseNew(QStringLiteral("Error accessing Keychain"), label);
    } catch (RegistryAccessErrorException&) {
        RaiseNew(QStringLiteral("Invalid registry path"), label);
    } catch (ErrorException& error) {
        // Caught by reference, so the label lands in the very object that the bare throw passes on
        // to the next guard.
        error.AddHistory(label);
        throw;
    } catch (...) {
        return;
    }
}

void HandlePostException()
{
    if (!quitRequested)
        return;
    // Outside a running event loop (start-up, before the loop has begun) a direct exit
    // would be forgotten once the loop starts: the quit then waits for the loop instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool HandleUnhandled(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (ErrorException& error) {
        // Already converted, so it is shown with the history it has; the conversion below would
        // add its "Backtrace not available" line.
        error.ShowError(true);
        return true;
    } catch (...) {
    }
    // HandleException delivers its result by throwing, so the converted error is picked up in the
    // catch; a normal return means the kind is dropped, and the answer is false.
    try {
        HandleException(exception, true, QStringLiteral("Backtrace not available"));
    } catch (ErrorException& converted) {
        converted.ShowError(true);
        return true;
    }
    return false;
}

} // namespace ExceptionHandler
