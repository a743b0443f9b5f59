// Settings of the desktop the x11 driver runs on.
#pragma once

#include <X11/Xlib.h>

namespace win16 {

// The double-click interval in milliseconds: the XSETTINGS manager's
// Net/DoubleClickTime, else the X resource *multiClickTime, else 500.
unsigned DesktopDoubleClickMs(Display* dpy);

}  // namespace win16
