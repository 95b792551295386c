#include "prefswindow/PreferencesFixture.h"

#include <QTabWidget>
#include <QWheelEvent>

namespace {

// Notches of the mouse wheel over the middle of target: positive rolls towards the user
// (down the list), negative away from the user.
void Roll(QWidget* target, int notches)
{
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(middle, target->mapToGlobal(middle), {}, QPoint(0, notches > 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    }
}

class PreferencesPopUpWheel : public PreferencesTest {
protected:
    // What the pop-ups could store or switch, in both locations.
    QStringList Stored(const PreferencesWD& w) const
    {
        QStringList stored{QString::number(w.sl())};
        for (int i : {0, 1}) {
            const Location& l = At(i);
            stored << l.IntlCode << l.IntlChangePrefix << l.LocalAddPrefix << QString::number(l.SettingsIndex)
                   << QString::number(l.modemPort) << QString::number(l.SoundVolume);
        }
        return stored;
    }
};

} // namespace

// A wheel rolled over the window on its way elsewhere switches no location, opens no
// sheet and overwrites none of the user's settings.
TEST_F(PreferencesPopUpWheel, TheWheelOverAPopUpThatStoresChoosesNothing)
{
    At(0).IntlCode = "7";
    At(0).IntlChangePrefix = "810";
    At(0).LocalAddPrefix = "777";
    const struct {
        QComboBox* PreferencesWD::*popup;
        int page;
    } cases[] = {
        {&PreferencesWD::locationPOP, 0},
        {&PreferencesWD::serialPortsPOP, 1},
        {&PreferencesWD::SoundVolumePOP, 1},
        {&PreferencesWD::SettingsListPOP, 2},
    };
    for (const auto& c : cases) {
        PreferencesWD& w = Open();
        w.PagePanel1->setCurrentIndex(c.page);
        QComboBox* popup = w.*c.popup;
        SCOPED_TRACE(popup->objectName().toStdString());
        const int row = popup->currentIndex();
        const QStringList stored = Stored(w);
        Roll(popup, 3);
        Roll(popup, -3);
        Roll(popup, -1);
        EXPECT_EQ(popup->currentIndex(), row);
        EXPECT_EQ(Stored(w), stored);
        EXPECT_TRUE(sheetCalls.isEmpty()) << sheetCalls.join(", ").toStdString();
        EXPECT_FALSE(popup->hasFocus()) << "the wheel gives no focus";
        CloseWindow();
    }
}

// The keyboard still chooses, as a click does.
TEST_F(PreferencesPopUpWheel, TheKeyboardStillChoosesARow)
{
    PreferencesWD& w = Open();
    w.locationPOP->setFocus();
    QTest::keyClick(w.locationPOP, Qt::Key_Down);
    EXPECT_EQ(w.locationPOP->currentIndex(), 1);
    EXPECT_EQ(w.sl(), 1);
}
