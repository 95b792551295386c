#pragma once

// A window that has a say before the program quits. A quit that the user asks for (File >
// Quit, its shortcut, the status menu's Quit) asks every open window of this kind first,
// frontmost first, while the program still runs, so the window may put a question of its
// own on screen; the first that cancels ends the quit and the program runs on. A quit
// that asks nothing (a termination signal, a refused start, a fatal error) does not ask.
class QuitQuestion {
public:
    virtual ~QuitQuestion() = default;
    // True cancels the quit; the window then stays as it was.
    virtual bool CancelQuit() = 0;
};
