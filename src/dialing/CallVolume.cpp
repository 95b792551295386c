#include "dialing/CallVolume.h"

#include "platform/sound/SystemVolume.h"
#include "settings/Preferences.h"

#include <optional>
#include <utility>
#include <vector>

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
// The change is on its way to the sound server; those waiting for it hear of its end.
bool setting = false;
std::vector<std::function<void()>> waiting;

void Settled()
{
    setting = false;
    for (const std::function<void()>& settled : std::exchange(waiting, {}))
        settled();
}

// Sets the level and tells those waiting once the server has answered.
void SetLevel(quint64 change, double level)
{
    setting = true;
    SystemVolume::Current().SetVolume(level, [change](bool set) {
        // A level that could not be set leaves nothing to put back.
        if (!set && change == changeNumber && !reading)
            CallVolumeChanged = false;
        if (change == changeNumber)
            Settled();
    });
}

void VolumeRead(quint64 change, std::optional<double> found)
{
    if (change != changeNumber || !reading || !CallVolumeChanged)
        return;
    reading = false;
    if (!found) {
        CallVolumeChanged = false;
        Settled();
        return;
    }
    LastVolume = *found;
    SetLevel(change, levelToSet);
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
            SetLevel(changeNumber, level);
        return;
    }
    CallVolumeChanged = true;
    reading = true;
    setting = true;
    levelToSet = level;
    const quint64 change = ++changeNumber;
    volume.Volume([change](std::optional<double> found) { VolumeRead(change, found); });
}

bool CallVolumeBeingSet()
{
    return setting;
}

void WhenCallVolumeSet(std::function<void()> settled)
{
    if (setting)
        waiting.push_back(std::move(settled));
    else
        settled();
}

void RestoreCallVolume()
{
    if (!CallVolumeChanged)
        return;
    CallVolumeChanged = false;
    ++changeNumber;
    Settled();
    if (std::exchange(reading, false))
        return;
    if (Preferences::CurrentLocation().changeVolume)
        SystemVolume::Current().SetVolume(LastVolume);
}

} // namespace Globals
