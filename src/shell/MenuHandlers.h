#pragma once

#include <QHash>
#include <QString>
#include <functional>

class Menu;

// The menu commands one object answers, bound by item name, and its enabling step. The
// application object holds one; so does every window or control that handles items of
// the shared menu bar.
class MenuHandlers {
public:
    // A handler returns True when the command is done with; False lets the next
    // candidate (the window, then the application) have it too.
    using Handler = std::function<bool()>;
    // The handler of a control array receives the Index of the chosen member.
    using ArrayHandler = std::function<bool(qint32 index)>;
    // Runs at each enabling pass, after every item was set to its automatic enabling.
    using Enabler = std::function<void(Menu& bar)>;

    void Bind(const QString& name, Handler handler);
    void BindArray(const QString& name, ArrayHandler handler);
    void SetEnabler(Enabler enabler);

    bool Handles(const QString& name) const;
    // Runs the handler bound to name; false when none is bound or it let the command pass.
    bool Invoke(const QString& name, qint32 index) const;
    void Enable(Menu& bar) const;

private:
    QHash<QString, ArrayHandler> m_handlers;
    Enabler m_enabler;
};
