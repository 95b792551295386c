/*
 * Checks how ExceptionHandler turns exceptions into ErrorException objects and collects a
 * backtrace on the way out. Guarded runs a callable under a label; an exception of a known kind
 * leaves it as an ErrorException with a fixed message, and each enclosing Guarded adds its own
 * label to the history. Other kinds are swallowed and a default result is returned. The static
 * quitRequested flag is shared by the tests and keeps its value between them.
 */
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

void Innermost()
{
    ExceptionHandler::Guarded("Dialer.HangUp", [] {
        // Dereferencing the empty pointer through Checked raises an exception that can be caught,
        // where a plain dereference would be undefined behaviour.
        std::shared_ptr<int> nothing;
        Checked::Deref(nothing);
    });
}

void Middle()
{
    ExceptionHandler::Guarded("Globals.HangUpPhone", [] { Innermost(); });
}

void Outer()
{
    ExceptionHandler::Guarded("HangupTimer.Action", [] { Middle(); });
}

} // namespace

TEST(ExceptionHandler, BacktraceGrowsInnermostFirst)
{
    try {
        Outer();
        FAIL() << "no ErrorException";
    } catch (ErrorException& error) {
        EXPECT_EQ(error.Message, "NIL object assignment");
        // The innermost label alone gets the "Error occurred on: " prefix; Middle and Outer then
        // add their bare labels as the error passes through them.
        EXPECT_EQ(error.History(), "Error occurred on: Dialer.HangUp\n"
                                   "Globals.HangUpPhone\n"
                                   "HangupTimer.Action\n");
    }
    EXPECT_TRUE(ExceptionHandler::quitRequested);
}

TEST(ExceptionHandler, KindsMapToMessages)
{
    struct Case {
        std::function<void()> raise;
        QString message;
    };
    // Standard exceptions share messages with the program's own: std::bad_alloc reads like
    // OutOfMemoryException, and index 3 in an empty list reads like std::out_of_range.
    const QList<Case> cases = {
        {[] { throw NilObjectException(); }, "NIL object assignment"},
        {[] { QList<int> l; Checked::At(l, 3); }, "Out of bounds"},
        {[] { throw std::out_of_range("x"); }, "Out of bounds"},
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw OutOfMemoryException(); }, "Out of memory"},
        {[] { throw StackOverflowException(); }, "Stack overflow"},
        {[] { throw TypeMismatchException(); }, "Invalid type assignment"},
        {[] { throw IllegalCastException(); }, "Illegal cast"},
        {[] { throw FunctionNotFoundException(); }, "Function not found"},
        {[] { throw KeyChainException(); }, "Error accessing Keychain"},
        {[] { throw RegistryAccessErrorException(); }, "Invalid registry path"},
    };
    for (const Case& c : cases) {
        try {
            ExceptionHandler::Guarded("X.Y", c.raise);
            ADD_FAILURE() << c.message.toStdString();
        } catch (ErrorException& error) {
            EXPECT_EQ(error.Message, c.message);
            EXPECT_EQ(error.History(), "Error occurred on: X.Y\n");
        }
    }
}

TEST(ExceptionHandler, MissingExceptionIsUnknown)
{
    try {
        // A null exception pointer still raises an error that carries the place, so the failure is
        // not lost.
        ExceptionHandler::HandleException(nullptr, true, "MainApp.Open");
        FAIL();
    } catch (ErrorException& error) {
        EXPECT_EQ(error.Message, "Unknown exception");
        EXPECT_EQ(error.History(), "Error occurred on: MainApp.Open\n");
    }
}

TEST(ExceptionHandler, OtherKindsAreDroppedWithDefaultResult)
{
    // The lambdas state their return types because a body that only throws would be deduced as
    // void, leaving no default value to check. The defaults are false, 0 and an empty string.
    EXPECT_FALSE(ExceptionHandler::Guarded("A.B", []() -> bool { throw EndException(); }));
    EXPECT_EQ(ExceptionHandler::Guarded("A.B", []() -> int { throw IOException(); }), 0);
    EXPECT_EQ(ExceptionHandler::Guarded("A.B", []() -> QString { throw std::runtime_error("x"); }),
              QString());
}

TEST(ExceptionHandler, PassingErrorKeepsItsMessageAndObjectAndGainsOneLine)
{
    const ErrorException* converted = nullptr;
    try {
        ExceptionHandler::Guarded("PhoneBookPlainWD.List.Change", [&] {
            try {
                ExceptionHandler::Guarded("Globals.DialNumber", [] { throw IllegalCastException(); });
            } catch (ErrorException& error) {
                // The address is kept so that the outer catch can tell whether the same object
                // arrives. The bare throw passes that object on without copying it.
                converted = &error;
                throw;
            }
        });
        FAIL() << "no ErrorException";
    } catch (ErrorException& error) {
        EXPECT_EQ(&error, converted);
        EXPECT_EQ(error.Message, "Illegal cast");
        EXPECT_EQ(error.History(), "Error occurred on: Globals.DialNumber\n"
                                   "PhoneBookPlainWD.List.Change\n");
    }
}

TEST(ExceptionHandler, RemembersTheQuitArgumentOfEveryCall)
{
    for (bool quit : {false, true, false}) {
        // IOException is dropped without an error, yet the flag must still take the argument,
        // including going back from true to false.
        ExceptionHandler::HandleException(std::make_exception_ptr(IOException()), quit, "A.B");
        EXPECT_EQ(ExceptionHandler::quitRequested, quit);
    }
    try {
        // The flag has to be set even when the call ends by throwing, so the error itself is
        // ignored here.
        ExceptionHandler::HandleException(nullptr, true, "A.B");
    } catch (ErrorException&) {
    }
    EXPECT_TRUE(ExceptionHandler::quitRequested);
    // The flag outlives the test, so it is cleared for whatever runs next.
    ExceptionHandler::quitRequested = false;
}
