#pragma once

#include <functional>

// The system volume around a call: the call sets the current location's dialling volume
// and the end of the call puts back the volume it found.
namespace Globals {

// The system volume before the last change made for a call (0.0 to 1.0).
extern double LastVolume;
// The volume was changed, or is being changed, for the current call and has not been
// put back yet.
extern bool CallVolumeChanged;

// When the current location's changeVolume is on: saves the system volume in LastVolume
// (unless an earlier call's change is still outstanding, whose saved volume stays the one
// to go back to) and sets volumeLevel / 100. Does nothing while the volume is unavailable.
// Returns at once: the volume is read and set as the sound server answers.
void SetCallVolume();

// Runs settled once the sound server has answered the last SetCallVolume (the volume is
// set, or could not be), or at once when no change is outstanding.
void WhenCallVolumeSet(std::function<void()> settled);
// The sound server has not answered the last SetCallVolume yet.
bool CallVolumeBeingSet();

// Puts LastVolume back when the volume was changed for the call and the current
// location's changeVolume is on; the call's change counts as settled either way. A change
// whose volume is still being read is given up, as nothing has been set yet.
void RestoreCallVolume();

} // namespace Globals
