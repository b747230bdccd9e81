// A net class shown as the selection of a dialog's list of nets.
#pragma once

#include "platform/window/wintypes_ui.h"

class PCBNetClass;

// Clears the selection of the multiple-selection list box id of dialog,
// then selects, for each net of the class, the first entry that begins with
// the net's name (case ignored); names no entry begins with are passed over.
void SelectNetClassInList(const PCBNetClass& netClass, int id, HWND dialog);
