#include "RecordingSheetHost.h"
#include "prefswindow/AdditionalPrefixesWD.h"
#include "prefswindow/EditLocSheetWD.h"
#include "prefswindow/ModemAdvancedWD.h"
#include "prefswindow/NewLocSheetWD.h"
#include "support/TextFits.h"

#include <QLabel>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Sheet {
    const char* title;
    std::function<QDialog*(PreferencesSheetHost&)> make;
};

const Sheet Sheets[] = {
    {"Additional dial prefixes", [](PreferencesSheetHost& host) { return new AdditionalPrefixesWD(host); }},
    {"Edit location", [](PreferencesSheetHost& host) { return new EditLocSheetWD(host); }},
    {"New location", [](PreferencesSheetHost& host) { return new NewLocSheetWD(host); }},
    {"Advanced settings", [](PreferencesSheetHost& host) { return new ModemAdvancedWD(host); }},
};

// At a larger font each sheet grows with its texts: the prefix sheet's rows read "Local",
// "National" and "International" whole, and no other text is cut. Each is titled by what
// it is for, so that a task switcher tells it from the preferences window.
TEST(SheetsAtLargerFont, EachSheetShowsItsTextsWholeUnderATitleOfItsOwn)
{
    LocationsScope locations{{"Home", "Away"}};
    RecordingSheetHost host;
    TextFits::ScopedFontSize larger(15);
    for (const Sheet& kind : Sheets) {
        SCOPED_TRACE(kind.title);
        QPointer<QDialog> sheet = kind.make(host);
        sheet->show();
        EXPECT_EQ(sheet->windowTitle(), kind.title);
        EXPECT_EQ(TextFits::CutTexts(*sheet), std::vector<std::string>{});
        EXPECT_EQ(TextFits::OutsideControls(*sheet), std::vector<std::string>{});
        delete sheet.data();
    }
}

TEST(SheetsAtLargerFont, ThePrefixRowsNameTheirKindOfNumberWhole)
{
    LocationsScope locations{{"Home", "Away"}};
    RecordingSheetHost host;
    TextFits::ScopedFontSize larger(15);
    auto* sheet = new AdditionalPrefixesWD(host);
    sheet->show();
    for (const char* row : {"StaticText3", "StaticText4", "StaticText5"}) {
        auto* label = sheet->findChild<QLabel*>(QLatin1StringView(row));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
    }
    delete sheet;
}

} // namespace
