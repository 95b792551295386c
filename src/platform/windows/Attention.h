#pragma once

#include <QString>
#include <functional>
#include <memory>

// The program's standing among the desktop's applications: whether it is the one in
// front, asking the user to turn to it, and coming to the front by itself. Tests put a
// recorder in its place.
class Attention {
public:
    // An outstanding request for the user's attention; releasing it withdraws the request.
    class Request {
    public:
        virtual ~Request() = default;
    };

    // Something that goes on while it lives: releasing it ends it.
    class Watch {
    public:
        virtual ~Watch() = default;
    };

    virtual ~Attention() = default;

    // True while one of the program's windows is the active window of the desktop: on X11
    // as the X server has it at the moment of asking, elsewhere as far as the program has
    // been told.
    virtual bool IsFrontmost() const;
    // Runs behind once, as soon as the program is seen not to be in front: at once, or when
    // the desktop tells that it left the front while the returned watch lives. Off X11 the
    // program is told late, and a request from another program may be handled before the
    // news: for a moment the program counts as in front when it no longer is.
    std::unique_ptr<Watch> WhenBehind(std::function<void()> behind);
    // Asks for the user's attention with the system sound, the urgency mark of the
    // program's windows and a desktop notification carrying message.
    virtual std::unique_ptr<Request> RequestAttention(const QString& message);
    // Raises and activates the program's front window (a modal one first), if it has one.
    virtual void BringToFront();

    static Attention& Current();
    // Tests put attention of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<Attention> attention);
};
