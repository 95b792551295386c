/*
 * Checks how an event, given as a class code, an ID code and a hash of parameters, is read into a
 * request before anything acts on it. Each case builds an AppleEvent and passes it to the static
 * AppleEventRequest::Read, so no application object or shared state is needed and the tests can
 * run in any order. The tables fix which code pairs are recognised, what a URL event hands on and
 * what stands in for dial parameters that are absent or empty.
 */
#include "app/AppleEventRequest.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using Kind = AppleEventRequest::Kind;

TEST(AppleEventRequest, CodesAreComparedIgnoringCase)
{
    struct Case {
        QString eventClass;
        QString eventID;
        Kind kind;
    };
    // An ID counts only under its own class: GURL under VTLN and DIAL under GURL are both
    // NotHandled. VTLNX shows that a longer code is not matched by its first four letters.
    const QList<Case> cases = {
        {"VTLN", "DIAL", Kind::Dial},     {"vtln", "dial", Kind::Dial},
        {"VtLn", "HgUp", Kind::HangUp},   {"VTLN", "HGUP", Kind::HangUp},
        {"GURL", "GURL", Kind::OpenURL},  {"gurl", "Gurl", Kind::OpenURL},
        {"VTLN", "GURL", Kind::NotHandled}, {"VTLN", "XXXX", Kind::NotHandled},
        {"VTLN", "", Kind::NotHandled},   {"GURL", "DIAL", Kind::NotHandled},
        {"GURL", "HGUP", Kind::NotHandled}, {"aevt", "DIAL", Kind::NotHandled},
        {"", "", Kind::NotHandled},       {"VTLNX", "DIAL", Kind::NotHandled},
    };
    for (const Case& c : cases) {
        const AppleEvent event(c.eventClass, c.eventID, {{"----", "555"}});
        EXPECT_EQ(AppleEventRequest::Read(event).kind, c.kind)
            << c.eventClass.toStdString() << "/" << c.eventID.toStdString();
    }
}

TEST(AppleEventRequest, URLEventCarriesTheDirectParameter)
{
    const QString url = "telvanta://com.velnorware.telvanta?action=dial&phone=1";
    EXPECT_EQ(AppleEventRequest::Read(AppleEvent("GURL", "GURL", {{"----", url}})).url, url);
    // A null and an empty QString compare equal, so this accepts either for a missing parameter.
    EXPECT_EQ(AppleEventRequest::Read(AppleEvent("GURL", "GURL")).url, QString());
}

TEST(AppleEventRequest, DialParametersAndTheirDefaults)
{
    struct Case {
        const char* what;
        QVariantHash parameters;
        AppleEventRequest::DialParameters expected;
    };
    // A missing or empty name falls back to the number exactly as given, a missing or empty
    // location to "main". The two flags combine as an "or": drul true with depr false gives true,
    // and so does drul false with depr true.
    const QList<Case> cases = {
        {"number only", {{"----", "(555) 123-45"}}, {"(555) 123-45", "(555) 123-45", "main", "", 0, false}},
        {"nothing at all", {}, {"", "", "main", "", 0, false}},
        {"empty texts keep their defaults",
         {{"----", "555"}, {"name", ""}, {"loca", ""}, {"abid", ""}},
         {"555", "555", "main", "", 0, false}},
        {"everything given",
         {{"----", "555"}, {"name", QString::fromUtf8("Zoë")}, {"loca", "work"},
          {"abid", "A1B2:ABPerson"}, {"etyp", 2}},
         {"555", QString::fromUtf8("Zoë"), "work", "A1B2:ABPerson", 2, false}},
        {"no text is trimmed",
         {{"----", " 555 "}, {"name", " Anna "}, {"loca", " home "}},
         {" 555 ", " Anna ", " home ", "", 0, false}},
        {"drul alone", {{"----", "5"}, {"drul", true}}, {"5", "5", "main", "", 0, true}},
        {"drul whatever depr says",
         {{"----", "5"}, {"drul", true}, {"depr", false}},
         {"5", "5", "main", "", 0, true}},
        {"depr when drul is false",
         {{"----", "5"}, {"drul", false}, {"depr", true}},
         {"5", "5", "main", "", 0, true}},
        {"both false", {{"----", "5"}, {"drul", false}, {"depr", false}},
         {"5", "5", "main", "", 0, false}},
        {"a type that is not a number reads as 0", {{"----", "5"}, {"etyp", "person"}},
         {"5", "5", "main", "", 0, false}},
    };
    for (const Case& c : cases) {
        const AppleEventRequest request =
            AppleEventRequest::Read(AppleEvent("VTLN", "DIAL", c.parameters));
        // A wrong kind ends the whole test, since the dial fields of any other kind would say
        // nothing about the defaults.
        ASSERT_EQ(request.kind, Kind::Dial) << c.what;
        EXPECT_EQ(request.dial.number, c.expected.number) << c.what;
        EXPECT_EQ(request.dial.name, c.expected.name) << c.what;
        EXPECT_EQ(request.dial.location, c.expected.location) << c.what;
        EXPECT_EQ(request.dial.abid, c.expected.abid) << c.what;
        EXPECT_EQ(request.dial.type, c.expected.type) << c.what;
        EXPECT_EQ(request.dial.noDialRules, c.expected.noDialRules) << c.what;
    }
}

} // namespace
