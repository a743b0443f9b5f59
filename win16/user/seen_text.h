// Trace lines of what a person sees of dialogs and menus.
#pragma once

#include "win16.h"

namespace win16 {

// For each visible dialog, bottom of the z-order first: "dialog CAPTION",
// then one "control ID CLASS TEXT [checked] [disabled]" line per visible
// control, and after a list or combo box "items ID SELECTED | ITEM | ...".
void DumpOpenDialogs();

// "menu ITEM | ITEM ..." for a popup that opens: "-" for a separator, " >"
// after an item that opens a popup, " [grey]" and " [checked]" where they apply.
void TracePopupOpened(HMENU menu);

}  // namespace win16
