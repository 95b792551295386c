/*
 * Keeps one plain pointer to the registered menu, without owning it.
 */
#include "dialing/StatusMenuView.h"

namespace {
StatusMenuView* statusMenu = nullptr;
}

StatusMenuView* StatusMenuView::Current() { return statusMenu; }

void StatusMenuView::SetCurrent(StatusMenuView* menu) { statusMenu = menu; }
