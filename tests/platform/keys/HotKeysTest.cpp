/*
 * Drives HotKeys through a fake registrar, so key presses can be simulated and the held
 * combinations inspected. Most tests register combinations under a signature and an ID, press keys
 * on the fake, and compare the pressed signals that come out. The fixture keeps a plain pointer to
 * the fake, which HotKeys owns. The last test instead uses a HotKeys built without a given
 * registrar.
 */
#include "platform/keys/HotKeys.h"
#include "support/FakeHotKeyRegistrar.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr auto Combo = HotKeys::OptionShiftCommand;
// The first character lands in the highest byte: V, T, L, N are 0x56, 0x54, 0x4C, 0x4E, giving
// 0x56544C4E. Text that is not four characters long gives 0.
const quint32 VTLN = HotKeys::Signature(u"VTLN");

class HotKeysTest : public ::testing::Test {
protected:
    HotKeysTest()
        : registrar(new FakeHotKeyRegistrar), hotKeys(std::unique_ptr<HotKeyRegistrar>(registrar))
    {
    }

    // The spy lives for one simulated press only, so the list holds just the signals emitted
    // before Press returns, each as signature and ID.
    QList<std::pair<quint32, int>> PressesOf(QChar key, Qt::KeyboardModifiers modifiers)
    {
        QSignalSpy spy(&hotKeys, &HotKeys::pressed);
        registrar->Press(key, modifiers);
        QList<std::pair<quint32, int>> presses;
        for (const QList<QVariant>& signal : spy)
            presses.append({signal[0].value<quint32>(), signal[1].toInt()});
        return presses;
    }

    // Must stay declared before hotKeys, whose initializer wraps this pointer in the owning
    // unique_ptr; it is valid only as long as hotKeys keeps the fake.
    FakeHotKeyRegistrar* registrar;
    HotKeys hotKeys;
};

using Presses = QList<std::pair<quint32, int>>;

TEST(HotKeysSignature, FourCharacterCode)
{
    EXPECT_EQ(VTLN, 0x56544C4Eu);
    EXPECT_EQ(HotKeys::Signature(u"VTL"), 0u);
    EXPECT_EQ(HotKeys::Signature(u"VTLNX"), 0u);
}

TEST_F(HotKeysTest, PressesReportSignatureAndID)
{
    ASSERT_TRUE(hotKeys.Register('D', Combo, VTLN, 0));
    ASSERT_TRUE(hotKeys.Register('H', Combo, VTLN, 1));
    ASSERT_TRUE(hotKeys.Register('Q', Combo, HotKeys::Signature(u"OTHR"), 7));

    struct Case {
        QChar key;
        Qt::KeyboardModifiers modifiers;
        Presses presses;
    };
    // Letter case does not matter, but the modifiers must match exactly: Combo with Meta added
    // reports nothing.
    const QList<Case> cases = {
        {'D', Combo, {{VTLN, 0}}},
        {'d', Combo, {{VTLN, 0}}},
        {'H', Combo, {{VTLN, 1}}},
        {'Q', Combo, {{HotKeys::Signature(u"OTHR"), 7}}},
        {'D', Qt::ControlModifier | Qt::ShiftModifier, {}},
        {'D', Combo | Qt::MetaModifier, {}},
        {'X', Combo, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PressesOf(c.key, c.modifiers), c.presses) << QString(c.key).toStdString();
}

TEST_F(HotKeysTest, RegisteringAgainReplacesTheKey)
{
    ASSERT_TRUE(hotKeys.Register('D', Combo, VTLN, 0));
    ASSERT_TRUE(hotKeys.Register('K', Combo, VTLN, 0));
    EXPECT_EQ(PressesOf('D', Combo), Presses{});
    EXPECT_EQ(PressesOf('K', Combo), (Presses{{VTLN, 0}}));
    // The grab on D is given back, not merely ignored: one remains after two registrations under
    // the same signature and ID.
    EXPECT_EQ(registrar->grabbed.size(), 1);
}

TEST_F(HotKeysTest, UnregisteredKeysAreReleased)
{
    ASSERT_TRUE(hotKeys.Register('D', Combo, VTLN, 0));
    ASSERT_TRUE(hotKeys.Register('H', Combo, VTLN, 1));
    hotKeys.Unregister(VTLN, 0);
    EXPECT_EQ(PressesOf('D', Combo), Presses{});
    EXPECT_EQ(PressesOf('H', Combo), (Presses{{VTLN, 1}}));
    hotKeys.UnregisterAll();
    EXPECT_EQ(PressesOf('H', Combo), Presses{});
    EXPECT_TRUE(registrar->grabbed.isEmpty());
}

TEST_F(HotKeysTest, FailuresLeaveTheKeyUnregistered)
{
    registrar->heldElsewhere.append({'h', Combo});
    EXPECT_FALSE(hotKeys.Register('H', Combo, VTLN, 1)) << "another program holds it";
    EXPECT_FALSE(hotKeys.Register(QChar(), Combo, VTLN, 0)) << "no key";
    ASSERT_TRUE(hotKeys.Register('D', Combo, VTLN, 0));
    // Taken although the ID differs, since d and D are the same key; the first registration keeps
    // working.
    EXPECT_FALSE(hotKeys.Register('d', Combo, VTLN, 1)) << "the combination is taken";
    EXPECT_EQ(PressesOf('D', Combo), (Presses{{VTLN, 0}}));
    // a failed re-registration drops the key it replaced
    EXPECT_FALSE(hotKeys.Register('H', Combo, VTLN, 0));
    EXPECT_EQ(PressesOf('D', Combo), Presses{});
    EXPECT_TRUE(registrar->grabbed.isEmpty());
}

TEST(HotKeysSession, WithoutX11RegistrationFails)
{
    ASSERT_NE(QGuiApplication::platformName(), "xcb");
    EXPECT_EQ(HotKeyRegistrar::ForSession(), nullptr);
    HotKeys hotKeys;
    EXPECT_FALSE(hotKeys.Register('D', HotKeys::OptionShiftCommand, VTLN, 0));
    hotKeys.Unregister(VTLN, 0);
    hotKeys.UnregisterAll();
}

} // namespace
