// The atoms both sides of XDND use, interned once per display.
#pragma once

#include <X11/Xlib.h>

namespace win16 {

constexpr long XDND_VERSION = 5;

struct XdndAtoms {
    Atom aware = None, enter = None, position = None, status = None, leave = None, drop = None,
         finished = None, selection = None, type_list = None, action_copy = None;
    Atom uri_list = None, moz_url = None, utf8_string = None, gnome_files = None, targets = None;
    Atom data_property = None;  // where a drop's file list is read into
};

// The table, interned on the first call for `dpy`.
const XdndAtoms& XdndAtomsOf(Display* dpy);

}  // namespace win16
