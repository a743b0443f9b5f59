// Files dragged out of the program onto a window of another program through
// XDND (version 5), as the drag's source: text/uri-list and
// x-special/gnome-copied-files of the dropped files.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace win16 {

// `ours` tells whether an X window is one of the program's own.
typedef bool (*XIsOurWindow)(::Window xw);
// Handles one X event as the driver's event loop does.
typedef bool (*XHandleEvent)(XEvent& ev);

void XdndSourceInit(Display* dpy, XIsOurWindow is_ours);
// The pointer moved during a drag whose source is our X window `source`:
// enters, moves over or leaves the other program's window under it. True
// when the pointer is over such a window that is XdndAware. `source` 0
// keeps the window of the drag's last motion.
bool XdndSourceMotion(::Window source);
// The drag ended without a drop there: XdndLeave to the window entered.
void XdndSourceCancel();
// Drops the files on the window the drag ended over when it accepted them,
// answering its requests for the data, and waits (at most 10 seconds) for
// XdndFinished, handling other events meanwhile. True when the target took
// them.
bool XdndSourceDrop(const std::vector<std::string>& host_paths, XHandleEvent handle);
// Takes XdndStatus, XdndFinished and the selection requests of a drag out;
// true when the event was one.
bool XdndSourceEvent(XEvent& ev);

}  // namespace win16
