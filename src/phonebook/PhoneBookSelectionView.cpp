/*
 * Holds one unowned pointer that SetCurrent overwrites and Current returns, null at start.
 */
#include "phonebook/PhoneBookSelectionView.h"

namespace {
PhoneBookSelectionView* selectionView = nullptr;
}

PhoneBookSelectionView* PhoneBookSelectionView::Current() { return selectionView; }

void PhoneBookSelectionView::SetCurrent(PhoneBookSelectionView* window) { selectionView = window; }
