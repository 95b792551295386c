#pragma once

namespace Preferences {

// True when the running program was started without a Dock icon: the bundle's
// Info.plist held LSUIElement "1" (or true) when the program started.
bool GetLSUIElement();

// Makes the program start without a Dock icon (hide) or with one from its next launch on:
// the first <string>0</string> of the bundle's Info.plist becomes <string>1</string>, or
// the other way round, every other byte staying as it is, and the bundle's modification
// date becomes the present. A missing, read-only or unreadable Info.plist is left alone,
// without a message.
void SetLSUIElement(bool hide);

} // namespace Preferences
