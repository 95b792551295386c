#include "dialing/CallVolume.h"

#include "platform/SystemVolume.h"
#include "settings/Preferences.h"

#include <optional>
#include <utility>

namespace Globals {

double LastVolume = 0.0;
bool CallVolumeChanged = false;

namespace {

// The sound server answers later. Until the volume to go back to is known, the dialling
// level waits here, and a hang-up meanwhile simply gives the change up: nothing has been
// set yet. Each change is numbered, so that the answer to one given up finds itself stale.
bool reading = false;
double levelToSet = 0.0;
quint64 changeNumber = 0;

void VolumeRead(quint64 change, std::optional<double> found)
{
    if (change != changeNumber || !reading || !CallVolumeChanged)
        return;
    reading = false;
    if (!found) {
        CallVolumeChanged = false;
        return;
    }
    LastVolume = *found;
    SystemVolume::Current().SetVolume(levelToSet, [change](bool set) {
        // A level that could not be set leaves nothing to put back.
        if (!set && change == changeNumber && !reading)
            CallVolumeChanged = false;
    });
}

} // namespace

void SetCallVolume()
{
    const Location& location = Preferences::CurrentLocation();
    if (!location.changeVolume)
        return;
    const double level = double(location.volumeLevel) / 100.0;
    SystemVolume& volume = SystemVolume::Current();
    if (CallVolumeChanged) {
        // An earlier change is still outstanding: its saved volume stays the one to go
        // back to.
        if (reading)
            levelToSet = level;
        else
            volume.SetVolume(level);
        return;
    }
    CallVolumeChanged = true;
    reading = true;
    levelToSet = level;
    const quint64 change = ++changeNumber;
    volume.Volume([change](std::optional<double> found) { VolumeRead(change, found); });
}

void RestoreCallVolume()
{
    if (!CallVolumeChanged)
        return;
    CallVolumeChanged = false;
    ++changeNumber;
    if (std::exchange(reading, false))
        return;
    if (Preferences::CurrentLocation().changeVolume)
        SystemVolume::Current().SetVolume(LastVolume);
}

} // namespace Globals
