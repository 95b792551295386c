#include "dialing/CallVolume.h"

#include "platform/SystemVolume.h"
#include "settings/Preferences.h"

#include <optional>

namespace Globals {

double LastVolume = 0.0;
bool CallVolumeChanged = false;

void SetCallVolume()
{
    const Location& location = Preferences::CurrentLocation();
    if (!location.changeVolume)
        return;
    SystemVolume& volume = SystemVolume::Current();
    if (!CallVolumeChanged) {
        const std::optional<double> current = volume.Volume();
        if (!current)
            return;
        LastVolume = *current;
    }
    if (volume.SetVolume(double(location.volumeLevel) / 100.0))
        CallVolumeChanged = true;
}

void RestoreCallVolume()
{
    if (!CallVolumeChanged)
        return;
    CallVolumeChanged = false;
    if (Preferences::CurrentLocation().changeVolume)
        SystemVolume::Current().SetVolume(LastVolume);
}

} // namespace Globals
