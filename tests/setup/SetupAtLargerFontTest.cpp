#include "SetupWindowFixture.h"

#include "support/FixedScreenAreas.h"
#include "support/TextFits.h"

#include <QKeyEvent>

namespace {

// A rectangle of widget's in window coordinates.
QRect InWindow(const QWidget* widget, const QWidget* window)
{
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// At a larger font, as people with weaker sight set it, the assistant grows with its texts:
// every page shows its texts and choices whole, on the card, and the window stays on a
// 1280 by 800 screen.
TEST_F(SetupWindow, EveryPageShowsItsTextsAndChoicesWholeAtALargerFont)
{
    ScopedScreenAreas screen({QRect(0, 0, 1280, 800)});
    TextFits::ScopedFontSize larger(15);
    Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("contentScroller")), nullptr)
        << "the whole window fits the screen";
    EXPECT_LE(window->height(), 800);
    EXPECT_LE(window->width(), 1280);
    const QRect card = InWindow(window->Canvas1, window);
    for (int page = 0; page < window->mainPanel->count(); ++page) {
        SCOPED_TRACE(page);
        window->mainPanel->setCurrentIndex(page);
        window->titlePanel->setCurrentIndex(page);
        EXPECT_EQ(TextFits::CutTexts(*window), std::vector<std::string>{});
        EXPECT_EQ(TextFits::OutsideControls(*window), std::vector<std::string>{});
        QWidget* shown = window->mainPanel->widget(page);
        for (QWidget* control : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isVisibleTo(shown))
                EXPECT_TRUE(card.contains(InWindow(control, window))) << TextFits::Name(*control);
        }
    }
    EXPECT_LT(card.bottom(), InWindow(window->ContinueBTN, window).top()) << "the buttons stand below the card";
    EXPECT_TRUE(window->rect().contains(InWindow(window->ContinueBTN, window)));

    // The page a first run must not miss: its two choices show, and either can be made.
    window->mainPanel->setCurrentIndex(1);
    for (const int index : {0, 1}) {
        QRadioButton* choice = window->DialTypeRDO->Button(index);
        EXPECT_TRUE(card.contains(InWindow(choice, window))) << index;
        EXPECT_FALSE(choice->visibleRegion().isEmpty()) << index;
    }
}

// The texts on the card are drawn in the palette's Text colour over a card of its Base
// colour, the pair a palette makes to be read together: a dark palette gets a dark card
// with light text.
TEST_F(SetupWindow, TheCardTakesItsColoursFromThePalette)
{
    const QPalette dark = [] {
        QPalette palette(Qt::white, QColor(0x35, 0x35, 0x35));
        palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::white);
        return palette;
    }();
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark);
    Open();
    ASSERT_NE(window, nullptr);
    window->mainPanel->setCurrentIndex(1);
    for (QWidget* text : std::initializer_list<QWidget*>{window->findChild<QLabel*>("StaticText3"),
                                                         window->DialTypeRDO->Button(0)}) {
        SCOPED_TRACE(TextFits::Name(*text));
        EXPECT_EQ(text->palette().color(text->foregroundRole()), QColor(Qt::white));
    }
    const QImage card = window->Canvas1->pixmap().toImage();
    EXPECT_LT(QColor(card.pixel(card.width() / 2, card.height() / 2)).lightness(), 96)
        << "a dark card under light text";
    window->closeConfirmed = true;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setPalette(saved);
}

// In the two mode choices the arrow keys choose as they move, also before either has been
// chosen, so Continue can be reached without Space.
TEST_F(SetupWindow, ArrowKeysChooseInTheModeChoices)
{
    const struct {
        const char* what;
        SetupRadioPair* SetupWD::*pair;
        int page;
        int startAt;
        Qt::Key key;
        int chosen;
    } cases[] = {
        {"down from the modem", &SetupWD::DialTypeRDO, 1, 0, Qt::Key_Down, 1},
        {"up from the modem", &SetupWD::DialTypeRDO, 1, 0, Qt::Key_Up, 0},
        {"up from the speaker", &SetupWD::DialTypeRDO, 1, 1, Qt::Key_Up, 0},
        {"right from the modem", &SetupWD::DialTypeRDO, 1, 0, Qt::Key_Right, 1},
        // Drawn upside down: the standard modem, index 1, stands above.
        {"down from the standard modem", &SetupWD::mobileRDO, 3, 1, Qt::Key_Down, 0},
        {"up from the mobile phone", &SetupWD::mobileRDO, 3, 0, Qt::Key_Up, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        ASSERT_NE(window, nullptr);
        SetupRadioPair* pair = window->*c.pair;
        window->mainPanel->setCurrentIndex(c.page);
        window->ContinueBTN->setEnabled(false);
        QRadioButton* start = pair->Button(c.startAt);
        start->setFocus();
        QTest::keyClick(start, c.key);
        EXPECT_EQ(pair->Selected(), c.chosen);
        EXPECT_TRUE(ContinueEnabled());
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : window->focusWidget(),
                  pair->Button(c.chosen));
        window->closeConfirmed = true;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With serial ports the port page lists them and says nothing more.
TEST_F(SetupWindow, PortPageWithPortsHasNoNote)
{
    Open();
    ASSERT_NE(window, nullptr);
    EXPECT_GT(window->portPOP->count(), 0);
    EXPECT_FALSE(window->noPortTXT->isVisibleTo(window->mainPanel->widget(2)));
    EXPECT_TRUE(window->portPOP->placeholderText().isEmpty());
}

// Without any serial port the pop-up and a line under it say why it is empty (without
// ports of the tests' own: not every machine can have none).
TEST_F(SetupWindow, PortPageSaysWhyItsPopUpIsEmpty)
{
    qunsetenv("TELVANTA_SERIAL_PORTS");
    if (!SerialPortCatalog::Ports().isEmpty())
        GTEST_SKIP() << "this machine lists serial ports of its own";
    Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->portPOP->count(), 0);
    EXPECT_EQ(window->portPOP->placeholderText(), "No serial port found");
    EXPECT_TRUE(window->noPortTXT->isVisibleTo(window->mainPanel->widget(2)));
    EXPECT_TRUE(window->noPortTXT->text().startsWith("No serial port was found"));
}

// The question that leaving early asks grows with the font too.
TEST_F(SetupWindow, QuitQuestionShowsWholeAtALargerFont)
{
    TextFits::ScopedFontSize larger(15);
    Open();
    ASSERT_NE(window, nullptr);
    bool asked = false;
    ModalDriver driver([&](QWidget* modal) {
        auto* sheet = qobject_cast<SetupConfirmQuitWD*>(modal);
        ASSERT_NE(sheet, nullptr);
        asked = true;
        EXPECT_EQ(TextFits::CutTexts(*sheet), std::vector<std::string>{});
        EXPECT_EQ(TextFits::OutsideControls(*sheet), std::vector<std::string>{});
        QTest::mouseClick(sheet->findChild<QPushButton*>("PushButton2"), Qt::LeftButton);
    });
    window->DialTypeRDO->Button(0)->click();
    window->mainPanel->setCurrentIndex(1);
    Continue();
    window->close();
    EXPECT_TRUE(asked);
}

} // namespace
