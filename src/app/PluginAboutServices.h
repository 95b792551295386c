#pragma once

// Fills the shell's hooks for the address book's plug-in (install, start-up check, the
// install offer, removal), for opening the address book and for the About window.
class PluginAboutServices {
public:
    static void InstallServices();
};
