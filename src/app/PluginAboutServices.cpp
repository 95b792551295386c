/*
 * Points the shell's plug-in, address book and About hooks at their implementations, so that
 * callers need only SubsystemServices and not these headers. Each assignment replaces what its
 * hook held before.
 */
#include "app/PluginAboutServices.h"

#include "about/AboutWindow.h"
#include "plugin/AddressBookPlugin.h"
#include "plugin/InstallPluginWD.h"
#include "shell/SubsystemServices.h"

void PluginAboutServices::InstallServices()
{
    SubsystemServices& services = SubsystemServices::Current();
    services.InstallPlugin = Globals::InstallPlugin;
    services.CheckPlugin = Globals::CheckPlugin;
    services.ShowInstallPluginWindowModal = InstallPluginWD::ShowModal;
    services.UninstallPlugin = Globals::UninstallPlugin;
    services.LaunchAB = Globals::LaunchAB;
    services.ShowAboutWindow = [](bool useCredits) { AboutWindow::Instance().Show(useCredits); };
}
