/*
 * Walks the process-wide subsystem hooks through one round: installing and removing the plug-in in
 * temporary folders, then opening and closing the About window.
 */
#include "PluginHome.h"
#include "about/AboutWindow.h"
#include "app/PluginAboutServices.h"
#include "shell/SubsystemServices.h"
#include "support/CurrentLocationScope.h"

#include <QApplication>
#include <QFile>

namespace {

// The shell reaches the plug-in and the About window through its hooks once they are in.
TEST(PluginAboutServices, TheShellsHooksReachThePluginAndTheAboutWindow)
{
    PluginHome home;
    CurrentLocationScope scope;
    PluginAboutServices::InstallServices();
    SubsystemServices& services = SubsystemServices::Current();

    // The fresh folder holds no entry yet, so this gives -1; after an install it gives 0.
    EXPECT_EQ(services.UninstallPlugin(), -1);
    EXPECT_TRUE(services.InstallPlugin());
    EXPECT_TRUE(QFile::exists(home.EntryPath()));
    EXPECT_EQ(services.UninstallPlugin(), 0);

    services.ShowAboutWindow(false);
    AboutWindow& about = AboutWindow::Instance();
    EXPECT_TRUE(about.isVisible());
    about.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Later tests share these hooks, so default ones go back.
    SubsystemServices::Current() = SubsystemServices();
}

} // namespace
