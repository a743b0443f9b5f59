// The desktop's double-click interval. A running settings manager (GNOME,
// Xfce, ...) owns the selection _XSETTINGS_S<screen> and publishes its
// settings in the property _XSETTINGS_SETTINGS of the owner's window; older
// desktops set the X resource multiClickTime in RESOURCE_MANAGER. Both are
// read at each call, so a change made while the program runs is followed.
#include "driver/x11/x11_settings.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace win16 {
namespace {

constexpr unsigned DEFAULT_MS = 500;

std::string Property(Display* dpy, ::Window w, Atom property, Atom type) {
    std::string bytes;
    Atom actual;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 1 << 16, False, type, &actual, &format, &n, &after, &data) ==
            Success &&
        data && format == 8)
        bytes.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    return bytes;
}

// An integer setting of the XSETTINGS wire format: a byte-order byte, three
// pad bytes, the serial, the count, then each setting as type (0 integer,
// 1 string, 2 colour), pad, name length, name padded to 4, serial, value.
bool XSettingsInt(const std::string& s, const std::string& wanted, long& value) {
    if (s.size() < 12) return false;
    const bool msb = s[0] == 1;
    auto u16 = [&](size_t at) {
        unsigned a = uint8_t(s[at]), b = uint8_t(s[at + 1]);
        return msb ? (a << 8 | b) : (b << 8 | a);
    };
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) {
            uint32_t byte = uint8_t(s[at + size_t(msb ? i : 3 - i)]);
            v = v << 8 | byte;
        }
        return v;
    };
    auto pad4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    const uint32_t count = u32(8);
    size_t at = 12;
    for (uint32_t i = 0; i < count; i++) {
        if (at + 4 > s.size()) return false;
        const int type = uint8_t(s[at]);
        const size_t name_len = u16(at + 2);
        const size_t name_at = at + 4;
        at = name_at + pad4(name_len) + 4;  // the name and the setting's serial
        if (at > s.size()) return false;
        size_t value_bytes = 0;
        if (type == 0)
            value_bytes = 4;
        else if (type == 1)
            value_bytes = at + 4 <= s.size() ? 4 + pad4(u32(at)) : s.size();
        else if (type == 2)
            value_bytes = 8;
        else
            return false;
        if (at + value_bytes > s.size()) return false;
        if (type == 0 && s.compare(name_at, name_len, wanted) == 0 && name_len == wanted.size()) {
            value = long(int32_t(u32(at)));
            return true;
        }
        at += value_bytes;
    }
    return false;
}

bool FromXSettings(Display* dpy, unsigned& ms) {
    std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(dpy));
    ::Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False));
    if (owner == None) return false;
    Atom settings = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
    long value = 0;
    if (!XSettingsInt(Property(dpy, owner, settings, settings), "Net/DoubleClickTime", value) || value <= 0)
        return false;
    ms = unsigned(value);
    return true;
}

bool FromResources(Display* dpy, unsigned& ms) {
    std::string text = Property(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING);
    if (text.empty()) return false;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(text.c_str());
    if (!db) return false;
    char* type = nullptr;
    XrmValue value{};
    bool found = false;
    if (XrmGetResource(db, "zorvi.multiClickTime", "Zorvi.MultiClickTime", &type, &value) && value.addr) {
        std::string digits(value.addr, value.size);
        char* end = nullptr;
        long v = strtol(digits.c_str(), &end, 10);
        if (end != digits.c_str() && v > 0) {
            ms = unsigned(v);
            found = true;
        }
    }
    XrmDestroyDatabase(db);
    return found;
}

}  // namespace

unsigned DesktopDoubleClickMs(Display* dpy) {
    unsigned ms = DEFAULT_MS;
    if (FromXSettings(dpy, ms) || FromResources(dpy, ms)) return ms;
    return DEFAULT_MS;
}

}  // namespace win16
