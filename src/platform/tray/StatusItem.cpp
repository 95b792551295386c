#include "platform/StatusItem.h"

#include "platform/TrayStatusItem.h"

std::unique_ptr<StatusItem> StatusItem::Make() { return std::make_unique<TrayStatusItem>(); }
