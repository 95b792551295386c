/*
 * Keeps the registered window as a plain pointer, which owns nothing.
 */
#include "dialing/PhoneBookWindowView.h"

namespace {
PhoneBookWindowView* openWindow = nullptr;
}

PhoneBookWindowView* PhoneBookWindowView::Current() { return openWindow; }

void PhoneBookWindowView::SetCurrent(PhoneBookWindowView* window) { openWindow = window; }
