#pragma once

#include <QChar>
#include <Qt>
#include <functional>
#include <memory>

// Grabs keys for the whole desktop session, whichever program is in front, and reports
// their presses. Each grab is known by a token that its owner chooses.
class HotKeyRegistrar {
public:
    virtual ~HotKeyRegistrar() = default;

    // Grabs the key that types character key (either case), with exactly these modifiers.
    // False when the keyboard has no such key or another program holds the combination.
    virtual bool Grab(int token, QChar key, Qt::KeyboardModifiers modifiers) = 0;
    virtual void Release(int token) = 0;

    // Called on the main thread for each press of a grabbed key.
    void SetPressedHandler(std::function<void(int token)> handler) { pressed = std::move(handler); }

    // The registrar of this session: key grabs on X11; none elsewhere (a Wayland session,
    // also through Xwayland, or offscreen), where global keys cannot be had.
    static std::unique_ptr<HotKeyRegistrar> ForSession();

protected:
    void ReportPressed(int token) const
    {
        if (pressed)
            pressed(token);
    }

private:
    std::function<void(int)> pressed;
};
