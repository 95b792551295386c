#pragma once

namespace Preferences {

// True when the running program was started without a Dock icon: the bundle's
// Info.plist held LSUIElement "1" (or true) when the program started.
bool GetLSUIElement();

} // namespace Preferences
