/*
 * Runs the menu bar's enabling pass and checks what it changes outside and inside the menus. Each
 * case sets the open windows and the Option key through the fixture, runs one pass, then reads the
 * item or button back. The card button's starting caption and picture are set by hand, so that a
 * pass that changes it can be told from one that leaves it alone.
 */
#include "app/StartupFixture.h"

#include "shell/ProjectResources.h"
#include "support/FixedModifierKeys.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolBar>

namespace {

// The application's enabling step at the menu bar's passes, with the Phone Book toolbar's
// card button standing in a real toolbar and the Option key held as each case says.
class MenuEnabling : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // The pictures come from the built bundle.
        Bundle::SetAppPath(TestPaths::AppDir());
        toolbar.addAction(QStringLiteral("Groups"));
        toolbar.addAction(QStringLiteral("Location"));
        cardButton = toolbar.addAction(ProjectResources::ShowCardPic(), QStringLiteral("Show Card"));
        services.mainWDOpen = true;
        // Asks for the window state at each call, so a case that closes the window makes the pass
        // receive nullptr instead of the button.
        SubsystemServices::Current().showCardItem = [this] {
            return services.mainWDOpen ? cardButton : nullptr;
        };
        MakeApp();
    }

    // Icons are rendered at one size and in one pixel format so that they can be compared by
    // content.
    static QImage Picture(const QIcon& icon, const QPixmap& like)
    {
        return icon.pixmap(like.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    ScopedOptionKey keys;
    QToolBar toolbar;
    QAction* cardButton = nullptr;
};

} // namespace

TEST_F(MenuEnabling, LocationItemIsEnabledWhileThePreferencesWindowIsClosed)
{
    MenuItem* fileLocation = bar->Find("FileLocation");
    // Returning to false checks that the item is enabled again, not just disabled once.
    for (const bool prefsOpen : {false, true, false}) {
        SCOPED_TRACE(prefsOpen);
        services.prefWDOpen = prefsOpen;

        bar->RunEnablingPass();

        EXPECT_EQ(fileLocation->Enabled(), !prefsOpen);
        EXPECT_TRUE(bar->Find("LocationMenu")->Enabled());
    }
}

TEST_F(MenuEnabling, CardButtonFollowsTheOptionKeyAtEachPass)
{
    const QPixmap& showPic = ProjectResources::ShowCardPic();
    const QPixmap& editPic = ProjectResources::EditCardPic();
    ASSERT_FALSE(showPic.isNull());
    ASSERT_FALSE(editPic.isNull());
    // If the two pictures looked alike, the picture checks below would prove nothing.
    ASSERT_FALSE(Picture(QIcon(showPic), showPic) == Picture(QIcon(editPic), editPic));

    struct Case {
        const char* what;
        bool windowOpen;
        bool optionDown;
        QString captionBefore;
        QString captionAfter;
        const QPixmap* pictureAfter; // nullptr: the button is left alone
    };
    const Case cases[] = {
        {"Option down turns it into Edit Card", true, true, "Show Card", "Edit Card", &editPic},
        {"Option up turns it back", true, false, "Edit Card", "Show Card", &showPic},
        {"a caption in other letters counts as the same", true, true, "EDIT card", "EDIT card", nullptr},
        {"the right caption is left alone", true, false, "Show Card", "Show Card", nullptr},
        {"a closed window is not touched", false, true, "Show Card", "Show Card", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.mainWDOpen = c.windowOpen;
        keys.optionDown = c.optionDown;
        cardButton->setText(c.captionBefore);
        // Starts from the picture opposite to the key state, so an exchange is visible, and so is
        // an unwanted one in the rows that expect none.
        cardButton->setIcon(QIcon(c.optionDown ? showPic : editPic));
        const QImage pictureBefore = Picture(cardButton->icon(), showPic);
        // Created after the caption and icon are set, so their own change signals are not counted.
        QSignalSpy changes(cardButton, &QAction::changed);

        bar->RunEnablingPass();

        EXPECT_EQ(cardButton->text(), c.captionAfter);
        if (c.pictureAfter) {
            EXPECT_TRUE(Picture(cardButton->icon(), *c.pictureAfter)
                        == Picture(QIcon(*c.pictureAfter), *c.pictureAfter));
        } else {
            EXPECT_EQ(changes.count(), 0);
            EXPECT_TRUE(Picture(cardButton->icon(), showPic) == pictureBefore);
        }
        // The button must be altered in place, still the third action, not replaced or moved.
        EXPECT_EQ(toolbar.actions().at(2), cardButton);
    }
}
