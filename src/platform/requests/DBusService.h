#pragma once

#include "platform/requests/AppleEvent.h"

#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <functional>

// The program's door for other programs on the session bus. It owns a bus name (the
// bundle identifier) and exports at ObjectPath the interface Interface, whose methods carry
// the program's Apple events and its Services request:
//   Dial(number, name, loca, abid, etyp, drul, depr) -> handled   "VTLN"/"DIAL"
//   HangUp() -> handled                                              "VTLN"/"HGUP"
//   GetURL(url) -> handled                                           "GURL"/"GURL"
//   DialNumber(text) -> performed                                    Services "dialNumber"
// Every call goes to the Handler on the main thread, one at a time. The handler may answer
// later (a program still starting up); the caller then waits for the answer.
class DBusService : public QObject {
    Q_OBJECT
public:
    class Handler {
    public:
        // Takes a request's result, once, now or later; a request whose answer is never
        // given ends for its caller with an error when the program leaves the bus.
        using Answer = std::function<void(bool)>;

        virtual ~Handler() = default;
        // True when the event was handled.
        virtual void HandleAppleEvent(const AppleEvent& event, Answer answer) = 0;
        // A Services request with the selected text; true when it was performed.
        virtual void ServicePerform(const QString& text, const QString& message, Answer answer) = 0;
    };

    static constexpr char ObjectPath[] = "/com/velnorware/telvanta";
    static constexpr char Interface[] = "com.velnorware.telvanta.Dialer";
    static constexpr char DialNumberMessage[] = "dialNumber";

    // serviceName is the bundle identifier; tests give one of their own so that test
    // processes sharing a bus do not compete for it.
    explicit DBusService(Handler& handler, QString serviceName = {}, QObject* parent = nullptr);
    ~DBusService() override;

    // Exports the object and asks for the bus name; false, with nothing left registered,
    // when there is no session bus or the object cannot be exported. The name comes a
    // moment later, without waiting here. While another process owns it, this one waits in
    // the bus's queue and takes it once that process lets it go or ends; no later process
    // takes it from this one. Both, and a name that cannot be had, are said on standard error.
    bool Register();
    // This process owns the bus name.
    bool IsRegistered() const { return owned; }

private:
    // The bus answered the request for the name.
    void Answered(const QDBusPendingCall& reply);
    void Taken();

    QString serviceName;
    // The object is exported and the name asked for (or owned).
    bool asked = false;
    bool owned = false;
    // The name was asked for while another process owned it.
    bool queued = false;
};
