/*
 * Checks how a window passes on its activation and deactivation: to the canvases inside it before
 * its own signals, and to the pairs of delegates registered with it. Calls are noted in a string
 * log or a counter, so one comparison covers which calls came, how often and in what order. Two
 * tests activate real windows and wait for the window system; the others send the event straight
 * to the window and read the outcome at once.
 */
#include "toolkit/DelegatedCanvas.h"
#include "toolkit/WindowDelegate.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using ActivateDelegation::DelegatedCanvas;
using ActivateDelegation::DelegateHandler;
using ActivateDelegation::WindowDelegate;

namespace {

// Activation comes through the event loop, hence the wait. A failed ASSERT_TRUE leaves only this
// helper, not the test that called it.
void MakeActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Hands the event over without making the window really active. sendEvent returns after the
// handlers have run and takes no ownership, so the event can live on the stack and the log can be
// read straight afterwards.
void SendActivation(QWidget* window, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(window, &event);
}

// Records its calls by name into a shared log.
class Recorder : public QObject {
public:
    Recorder(const QString& name, QStringList& log) : name(name), log(log) {}
    void A() { log << name + ".a"; }
    void D() { log << name + ".d"; }

    QString name;
    // A reference, so that several recorders write into one list and the order between them shows.
    // The list has to outlive them.
    QStringList& log;
};

} // namespace

TEST(WindowDelegate, TellsItsCanvasesBeforeItsOwnSignals)
{
    QStringList log;
    WindowDelegate window;
    window.resize(200, 100);
    auto* canvas = new DelegatedCanvas(&window);
    QObject::connect(canvas, &DelegatedCanvas::Activated, [&] { log << "canvas activated"; });
    QObject::connect(canvas, &DelegatedCanvas::Deactivated, [&] { log << "canvas deactivated"; });
    // The canvas is asked at the moment of the signal, so each entry holds its state then, as 1 or
    // 0, and not the state at the end of the test.
    QObject::connect(&window, &WindowDelegate::Activate, [&] {
        log << QString("window activated, canvas active: %1").arg(canvas->isActive());
    });
    QObject::connect(&window, &WindowDelegate::Deactivate, [&] {
        log << QString("window deactivated, canvas active: %1").arg(canvas->isActive());
    });
    EXPECT_FALSE(canvas->isActive());

    MakeActive(&window);
    EXPECT_TRUE(canvas->isActive());
    // Activating a second window is what takes the activation away from the first.
    QWidget other;
    MakeActive(&other);
    EXPECT_FALSE(canvas->isActive());

    EXPECT_EQ(log, (QStringList{"canvas activated", "window activated, canvas active: 1",
                                "canvas deactivated", "window deactivated, canvas active: 0"}));
}

TEST(DelegatedCanvas, InAnyOtherWindowNeverBecomesActive)
{
    QWidget window;
    auto* canvas = new DelegatedCanvas(&window);
    int opened = 0;
    QObject::connect(canvas, &DelegatedCanvas::Opened, [&] { ++opened; });
    MakeActive(&window);
    EXPECT_FALSE(canvas->isActive());
    // The canvas did open once, so its staying inactive does not come from never having been
    // shown.
    EXPECT_EQ(opened, 1);
}

TEST(DelegatedCanvas, RegistersOnceWithTheWindowAndItsOverridesAreCalled)
{
    class CountingCanvas : public DelegatedCanvas {
    public:
        using DelegatedCanvas::DelegatedCanvas;
        // Counts the call and then runs the base version, so that isActive() can be checked beside
        // the count.
        void Activate() override
        {
            ++activations;
            DelegatedCanvas::Activate();
        }
        int activations = 0;
    };
    WindowDelegate window;
    auto* canvas = new CountingCanvas(&window);
    window.show();
    // Shown again after hiding: still one registration.
    canvas->hide();
    canvas->show();
    // One event and one registration make one call. Had the second show registered the canvas
    // again, the count would be 2.
    SendActivation(&window, QEvent::WindowActivate);
    EXPECT_EQ(canvas->activations, 1);
    EXPECT_TRUE(canvas->isActive());
}

TEST(WindowDelegate, RegistrationRules)
{
    struct Case {
        const char* name;
        // Fills a new window using the two recorders; the two lists after it are the log expected
        // from one activation and from one deactivation.
        std::function<void(WindowDelegate&, Recorder&, Recorder&)> registrations;
        QStringList activation;
        QStringList deactivation;
    };
    const Case cases[] = {
        {"a pair runs on its own side",
         [](WindowDelegate& w, Recorder& r, Recorder& s) {
             w.addActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
             w.addActivationDelegates({&s, &Recorder::A}, {&s, &Recorder::D});
         },
         {"r.a", "s.a"},
         {"r.d", "s.d"}},
        {"a pair registered twice runs twice",
         [](WindowDelegate& w, Recorder& r, Recorder&) {
             w.addActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
             w.addActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
         },
         {"r.a", "r.a"},
         {"r.d", "r.d"}},
        {"one removal takes both registrations",
         [](WindowDelegate& w, Recorder& r, Recorder&) {
             w.addActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
             w.addActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
             w.removeActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
         },
         {},
         {}},
        {"removal goes by the activation delegate alone",
         [](WindowDelegate& w, Recorder& r, Recorder& s) {
             // The removal names r.A, which matches the first pair, and s.A, which is no
             // registered deactivation delegate. The first pair goes all the same, s.D with it,
             // and s.A and r.D of the second remain.
             w.addActivationDelegates({&r, &Recorder::A}, {&s, &Recorder::D});
             w.addActivationDelegates({&s, &Recorder::A}, {&r, &Recorder::D});
             w.removeActivationDelegates({&r, &Recorder::A}, {&s, &Recorder::A});
         },
         {"s.a"},
         {"r.d"}},
        {"the same object with another method is another delegate",
         [](WindowDelegate& w, Recorder& r, Recorder&) {
             w.addActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
             // The second argument matches the registered pair, but r.D is not its activation
             // delegate, so the pair stays.
             w.removeActivationDelegates({&r, &Recorder::D}, {&r, &Recorder::D});
         },
         {"r.a"},
         {"r.d"}},
        {"a Nil delegate registers nothing",
         [](WindowDelegate& w, Recorder& r, Recorder&) {
             // One Nil half drops the whole pair: r.A is not called either, although it is a valid
             // delegate.
             w.addActivationDelegates({&r, &Recorder::A}, DelegateHandler());
             w.addActivationDelegates(DelegateHandler(), {&r, &Recorder::D});
         },
         {},
         {}},
        {"a Nil delegate removes nothing",
         [](WindowDelegate& w, Recorder& r, Recorder&) {
             w.addActivationDelegates({&r, &Recorder::A}, {&r, &Recorder::D});
             // The first argument matches the pair, yet the Nil second one makes the removal do
             // nothing.
             w.removeActivationDelegates({&r, &Recorder::A}, DelegateHandler());
         },
         {"r.a"},
         {"r.d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        Recorder r("r", log);
        Recorder s("s", log);
        // A new window for each case, so no registration carries over. Declared after the
        // recorders, it is destroyed before the objects its delegates point to.
        WindowDelegate window;
        c.registrations(window, r, s);
        SendActivation(&window, QEvent::WindowActivate);
        EXPECT_EQ(log, c.activation);
        // Leaves the deactivation to be compared without the entries of the activation.
        log.clear();
        SendActivation(&window, QEvent::WindowDeactivate);
        EXPECT_EQ(log, c.deactivation);
    }
}

TEST(WindowDelegate, APairAddedDuringThePassRunsInThatPass)
{
    QStringList log;
    WindowDelegate window;
    Recorder late("late", log);
    class Registering : public QObject {
    public:
        Registering(WindowDelegate& window, Recorder& late) : window(window), late(late) {}
        // Runs while the window is going through its registrations, so that walk has to cope with
        // a list that grows and must reach the new entry as well.
        void A() { window.addActivationDelegates({&late, &Recorder::A}, {&late, &Recorder::D}); }
        // Does nothing, but has to exist: a pair with a Nil half would not be registered.
        void D() {}
        WindowDelegate& window;
        Recorder& late;
    } registering(window, late);
    window.addActivationDelegates({&registering, &Registering::A}, {&registering, &Registering::D});

    SendActivation(&window, QEvent::WindowActivate);
    EXPECT_EQ(log, QStringList{"late.a"});
}

TEST(WindowDelegate, ADelegateWhoseObjectIsGoneCallsNothing)
{
    QStringList log;
    WindowDelegate window;
    auto* gone = new Recorder("gone", log);
    Recorder kept("kept", log);
    window.addActivationDelegates({gone, &Recorder::A}, {gone, &Recorder::D});
    window.addActivationDelegates({&kept, &Recorder::A}, {&kept, &Recorder::D});
    // The pair is left registered on purpose. Its delegate has to notice that the object is gone,
    // and the pair after it must still get its call.
    delete gone;

    SendActivation(&window, QEvent::WindowActivate);
    EXPECT_EQ(log, QStringList{"kept.a"});
}
