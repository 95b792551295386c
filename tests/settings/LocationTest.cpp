/*
 * Pins the values a new location starts with and what its two kinds of copy share with it. Clone
 * carries over the name and identity but has its own list of area codes, while Duplicate receives
 * a fresh identity.
 */
#include "settings/Location.h"

#include <gtest/gtest.h>

TEST(Location, Defaults)
{
    const Location l;
    EXPECT_EQ(l.modemPort, 0);
    EXPECT_EQ(l.SoundVolume, 2);
    EXPECT_EQ(l.DTMFToneDuration, 150);
    EXPECT_EQ(l.DTMFPauseDuration, 150);
    EXPECT_EQ(l.FlashDuration, 700);
    EXPECT_EQ(l.HangupDelay, 10);
    EXPECT_EQ(l.MenuRecentNumber, 10);
    EXPECT_EQ(l.volumeLevel, 100);
    EXPECT_EQ(l.awayiChatMessage, "On the phone");
    EXPECT_EQ(l.MenuDialClipHK, "D");
    EXPECT_EQ(l.MenuHangupHK, "H");
    EXPECT_TRUE(l.LocationName.isEmpty());
    EXPECT_TRUE(l.LocalCodes.isEmpty());
}

TEST(Location, CloneOwnsItsAreaCodes)
{
    Location original;
    original.LocationName = "Office";
    original.LocalCodes = {"30", "31", "32"};
    const LocationRef copy = original.Clone();
    // If the two locations shared one list, this append would show up in the original as a fourth
    // code.
    copy->LocalCodes.append("33");
    EXPECT_EQ(original.LocalCodes, QStringList({"30", "31", "32"}));
    EXPECT_EQ(copy->LocationName, "Office");
    EXPECT_EQ(copy->LocalCodes.size(), 4);
}

// A location is known by its identity wherever it is stored: an edit copy keeps it, a new
// or duplicated location has one of its own.
TEST(Location, IdentityIsKeptByEditsAndNewForEveryOtherLocation)
{
    const Location original;
    // Two default-constructed locations already differ, so the identity is made at construction
    // and not when a location is stored.
    const Location another;
    EXPECT_FALSE(original.identity.isEmpty());
    EXPECT_NE(original.identity, another.identity);
    EXPECT_EQ(original.Clone()->identity, original.identity);
    const LocationRef duplicate = original.Duplicate();
    EXPECT_NE(duplicate->identity, original.identity);
    EXPECT_FALSE(duplicate->identity.isEmpty());
}
