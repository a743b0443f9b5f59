// Files dropped on the program's windows by other programs through XDND
// (version 5): each top-level window is a drop target, and a drop of files
// becomes a WM_DROPFILES for the nearest window under the pointer that
// accepts files (DragAcceptFiles), with DOS paths through the drive table.
#pragma once

#include "win16.h"

#include <X11/Xlib.h>

namespace win16 {

// Converts a point of the X window of top-level window `top` to screen
// coordinates of the platform.
typedef POINT (*XPointToScreen)(HWND top, int x, int y);

void XdndTargetInit(Display* dpy, XPointToScreen to_screen);
// Marks an X window as a drop target (XdndAware).
void XdndMarkAware(::Window xw);
// Takes the XDND client messages and the selection of a drop sent to the
// X window of `top`; true when the event was one.
bool XdndTargetEvent(XEvent& ev, HWND top, ::Window xw);

}  // namespace win16
