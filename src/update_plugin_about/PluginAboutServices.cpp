/*
 * Enters the plugin and About functions in the shared SubsystemServices table, through which other
 * code can call them without including these headers.
 */
#include "update_plugin_about/PluginAboutServices.h"

#include "shell/SubsystemServices.h"
#include "update_plugin_about/AboutWindow.h"
#include "update_plugin_about/AddressBookPlugin.h"
#include "update_plugin_about/InstallPluginWD.h"

void PluginAboutServices::InstallServices()
{
    SubsystemServices& services = SubsystemServices::Current();
    services.InstallPlugin = Globals::InstallPlugin;
    services.CheckPlugin = Globals::CheckPlugin;
    services.ShowInstallPluginWindowModal = InstallPluginWD::ShowModal;
    services.UninstallPlugin = Globals::UninstallPlugin;
    services.LaunchAB = Globals::LaunchAB;
    // The window is looked up at each call, so installing the services does not create it.
    services.ShowAboutWindow = [](bool useCredits) { AboutWindow::Instance().Show(useCredits); };
}
