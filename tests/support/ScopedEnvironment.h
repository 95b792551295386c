#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

// Environment variables set or removed for the life of the object, then put back as they
// were.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = saved.crbegin(); it != saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    void Set(const char* name, const QByteArray& value)
    {
        Save(name);
        qputenv(name, value);
    }
    void Unset(const char* name)
    {
        Save(name);
        qunsetenv(name);
    }

    // A Wayland desktop session, or (wayland false) an X11 one.
    void SimulateSession(bool wayland)
    {
        if (wayland) {
            Set("WAYLAND_DISPLAY", "wayland-0");
            Set("XDG_SESSION_TYPE", "wayland");
        } else {
            Unset("WAYLAND_DISPLAY");
            Set("XDG_SESSION_TYPE", "x11");
        }
    }

private:
    void Save(const char* name)
    {
        saved.append({name, qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt});
    }

    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved;
};
