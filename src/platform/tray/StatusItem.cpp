/*
 * Makes the tray-backed item the one every caller of Make gets.
 */
#include "platform/tray/StatusItem.h"

#include "platform/tray/TrayStatusItem.h"

std::unique_ptr<StatusItem> StatusItem::Make() { return std::make_unique<TrayStatusItem>(); }
