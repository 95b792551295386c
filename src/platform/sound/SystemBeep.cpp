/*
 * Rings the desktop's alert through Qt, or through the beep installed last, which Current looks up
 * afresh at each call.
 */
#include "platform/sound/SystemBeep.h"

#include <QApplication>

namespace {
std::unique_ptr<SystemBeep>& Installed()
{
    static std::unique_ptr<SystemBeep> beep;
    return beep;
}
} // namespace

void SystemBeep::Beep() { QApplication::beep(); }

SystemBeep& SystemBeep::Current()
{
    static SystemBeep real;
    return Installed() ? *Installed() : real;
}

void SystemBeep::Install(std::unique_ptr<SystemBeep> beep) { Installed() = std::move(beep); }
