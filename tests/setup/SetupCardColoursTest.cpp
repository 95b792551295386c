#include "setup/SetupWindowFixture.h"
#include "support/PaletteContrast.h"

#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

using namespace PaletteContrast;

namespace {

// The pages' texts stand on the half-white card, part of it over the picture: a text, a
// radio button's label and the summary of the last page, each where it lies on the card
// alone and where the picture shows through the card.
TEST_F(SetupWindow, TextsOnTheCardReadUnderEveryPalette)
{
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        ScopedPalette palette(scheme.palette);
        SetupWD* window = Open();
        ASSERT_NE(window, nullptr);
        const auto inWindow = [window](const QWidget* widget, const QRect& rect) {
            return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
        };
        // The card's texts start 195 pixels into the window; the picture under the card
        // reaches to 240.
        const auto split = [](const QRect& area) {
            return std::pair{QRect(area.left(), area.top(), 240 - area.left(), area.height()),
                             QRect(250, area.top(), area.right() - 250, area.height())};
        };
        std::vector<std::pair<std::string, QRect>> texts;
        const auto add = [&](const std::string& what, const QRect& area) {
            const auto [overPicture, cardAlone] = split(area);
            texts.emplace_back(what + " within the picture's reach", overPicture);
            texts.emplace_back(what + " on the card", cardAlone);
        };

        auto* introduction = window->findChild<QLabel*>(QStringLiteral("StaticText2"));
        ASSERT_NE(introduction, nullptr);
        add("introduction", inWindow(introduction, introduction->rect()));
        const QImage first = window->grab().toImage();
        SaveRender(first, QStringLiteral("setup-introduction"), scheme.name);

        window->mainPanel->setCurrentIndex(1);
        QRadioButton* modem = window->DialTypeRDO->Button(0);
        // The label, clear of the indicator's own face.
        add("radio button", inWindow(modem, modem->rect().adjusted(24, 0, 0, 0)));
        const QImage second = window->grab().toImage();

        window->mainPanel->setCurrentIndex(10);
        window->finalConfTXT->SetSummary(QStringLiteral("\u2022 Dial with a modem on the modem port"));
        QWidget* summary = window->finalConfTXT->viewport();
        const int line = summary->fontMetrics().height() + 2;
        add("summary", inWindow(summary, QRect(0, 0, summary->width(), line)));
        const QImage last = window->grab().toImage();
        SaveRender(last, QStringLiteral("setup-conclusion"), scheme.name);

        const QImage* images[] = {&first, &first, &second, &second, &last, &last};
        for (size_t n = 0; n < texts.size(); ++n) {
            const Measure measure = MeasureText(*images[n], texts[n].second);
            EXPECT_GE(measure.ratio, PaletteContrast::Text) << texts[n].first << ": " << measure;
        }
        window->closeConfirmed = true;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
