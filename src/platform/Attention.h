#pragma once

#include <QString>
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

    virtual ~Attention() = default;

    // True while one of the program's windows is the active window of the desktop.
    virtual bool IsFrontmost() const;
    // Asks for the user's attention with the system sound, the urgency mark of the
    // program's windows and a desktop notification carrying message.
    virtual std::unique_ptr<Request> RequestAttention(const QString& message);
    // Raises and activates the program's front window, if it has one.
    virtual void BringToFront();

    static Attention& Current();
    // Tests put attention of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<Attention> attention);
};
