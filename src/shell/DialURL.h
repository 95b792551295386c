#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// What a link of the program's scheme asks for, once it has been read and found complete.
struct DialURLRequest {
    enum class Action { Dial, Ask }; // dial at once, or open the dial confirmation first
    Action action = Action::Dial;
    QString phone; // without the direction marks of bidirectional text
    QString name;  // the phone when the link names nobody
    bool noDialRules = false;
};

// Reading links of the form
//   telvanta://com.velnorware.telvanta?action=dial&name=…&phone=…[&nodialrules=yes]
// The prefix and the keys are compared ignoring letter case. The forms that GLib makes of
// such a link when it hands it over ("telvanta://com.velnorware.telvanta/?…",
// "telvanta:///com.velnorware.telvanta?…") and the one it makes the latter from
// ("telvanta:com.velnorware.telvanta?…") are read as the same link.
//
// Two ways of writing a link are read. The program writes each value percent-coded on its
// own, so a value may hold "&", "=", "%" or "+": such a link (plain prefix, plain "&"
// between its fields) is split at its plain "&" first and each field decoded afterwards,
// before its key and value are divided at the first "=". Links that were percent-coded as
// a whole carry their separators as %26 and no plain "&": those are decoded first and
// split afterwards.
namespace DialURL {

using Pair = std::pair<QString, QString>;

inline constexpr char Prefix[] = "telvanta://com.velnorware.telvanta?";

// Appends one (key, value) pair per field of the link's query, each trimmed, and answers
// whether the link has the program's form and every field holds a key and "=". On a false
// answer the pairs appended so far stay in the list and mean nothing.
bool HandleURL(const QString& url, QList<Pair>& pairs);

// The request of a link: nothing when the link is not the program's, has a malformed field,
// lacks its action or phone, or names an action other than "dial" and "ask". The last
// "action", "phone" and "name" count; any "nodialrules" of "1", "true" or "yes" turns the
// dial rules off.
std::optional<DialURLRequest> Read(const QString& url);

} // namespace DialURL

namespace Globals {

// A link of the program's scheme for the given action, name and phone, each value
// percent-coded on its own so that DialURL::Read gives them back unchanged (apart from
// surrounding white space, which the reader trims).
QString MakeDialURL(DialURLRequest::Action action, const QString& name, const QString& phone);

} // namespace Globals
