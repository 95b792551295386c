#pragma once

// Fills the hooks through which the application, the menus and the status menu reach the
// windows of every subsystem; done once before the application object opens.
void InstallSubsystems();
