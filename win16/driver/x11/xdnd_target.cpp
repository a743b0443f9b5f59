// The receiving side of XDND. A drag from another program over one of our
// windows is answered with XdndStatus (accepted while files are offered and
// a window under the pointer accepts them); at XdndDrop the file list is
// asked for, turned into DOS paths and handed to the window as
// WM_DROPFILES, with Shift and Ctrl as they are held; XdndFinished tells
// the source how it went. A drop of something other than files is refused.
#include "driver/x11/xdnd_target.h"
#include "driver/x11/xdnd_atoms.h"
#include "driver/x11/xdnd_uri.h"
#include "user/user_internal.h"
#include "shell/drop_block.h"
#include "dosfile.h"
#include "trace.h"

#include <X11/Xatom.h>

#include <string>
#include <vector>

namespace win16 {
namespace {

// Null until XdndTargetInit, and XdndTargetEvent declines events until then.
Display* dpy = nullptr;
XPointToScreen to_screen = nullptr;
const XdndAtoms* atom = nullptr;

// The one drag now over our windows. It is filled by XdndEnter, updated by each position, and
// reset as a whole by a leave, a finish or the next enter.
struct Offer {
    ::Window source = 0;
    Atom type = None;  // the file list's type, None when no files are offered
    HWND top = 0;
    POINT point{0, 0};  // screen point of the last position
    Time time = CurrentTime;
    bool waiting = false;  // the selection has been asked for
} offer;

// The order of preference is ours, not the source's: if UTF8_STRING is offered before
// text/uri-list, the URI list is still chosen.
Atom FilesType(const std::vector<Atom>& types) {
    for (Atom want : {atom->uri_list, atom->moz_url, atom->utf8_string})
        for (Atom t : types)
            if (t == want) return want;
    return None;
}

std::vector<Atom> OfferedTypes(const XClientMessageEvent& e) {
    std::vector<Atom> types;
    // Bit 0 says that the full list is in a property of the source window. Otherwise up to three
    // types are in the message itself, with zero in the unused places.
    if (e.data.l[1] & 1) {
        Atom actual;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, ::Window(e.data.l[0]), atom->type_list, 0, 1024, False, XA_ATOM, &actual,
                               &format, &n, &after, &data) == Success &&
            data && format == 32) {
            // Format 32 items arrive as C longs whatever their size on the wire.
            const long* atoms = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < n; i++) types.push_back(Atom(atoms[i]));
        }
        if (data) XFree(data);
    } else {
        for (int i = 2; i <= 4; i++)
            if (e.data.l[i]) types.push_back(Atom(e.data.l[i]));
    }
    return types;
}

// The nearest window from the one under screen point p up that accepts files.
HWND TakerAt(HWND top, POINT p) {
    for (HWND w = ChildAtScreenPoint(top, p); w; w = GetParent(w))
        if (GetWindowLong(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return w;
    return 0;
}

// The receiver is the source of the current offer, so a reply must be sent before the offer is
// reset.
void Send(Atom message, ::Window our, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = dpy;
    ev.xclient.window = offer.source;
    ev.xclient.message_type = message;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(our);
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(dpy, offer.source, False, NoEventMask, &ev);
    XFlush(dpy);
}

// Ends the transfer and forgets the offer; a caller that needs one of its fields afterwards must
// copy it first.
void Finish(::Window our, bool accepted) {
    Send(atom->finished, our, accepted ? 1 : 0, accepted ? long(atom->action_copy) : long(None), 0, 0);
    offer = Offer{};
}

void OnPosition(const XClientMessageEvent& e, HWND top, ::Window our) {
    if (::Window(e.data.l[0]) != offer.source) return;
    // The reverse of the packing in the message: 19661000 gives x 300 and y 200.
    int root_x = int((e.data.l[2] >> 16) & 0xFFFF), root_y = int(e.data.l[2] & 0xFFFF);
    int x = 0, y = 0;
    ::Window child;
    // Root coordinates become coordinates in our X window first, and the callback turns those into
    // the program's screen point, which is what the window search expects.
    XTranslateCoordinates(dpy, DefaultRootWindow(dpy), our, root_x, root_y, &x, &y, &child);
    offer.top = top;
    offer.point = to_screen(top, x, y);
    offer.time = Time(e.data.l[3]);
    // All three must hold: a usable type, a top window that accepts input, and a window at the
    // point that takes files.
    bool accept = offer.type != None && AcceptsInput(top) && TakerAt(top, offer.point) != 0;
    // Bit 1: send positions again even inside this window (the taker may change).
    Send(atom->status, our, (accept ? 1 : 0) | 2, 0, 0, accept ? long(atom->action_copy) : long(None));
}

void OnDrop(const XClientMessageEvent& e, ::Window our) {
    if (::Window(e.data.l[0]) != offer.source) return;
    // Looked up again because the windows may have changed since the last position. A drop without
    // any position has no top window and is refused here too.
    if (offer.type == None || !offer.top || !TakerAt(offer.top, offer.point)) {
        TraceEvent("xdnd refused: no files are offered here");
        Finish(our, false);
        return;
    }
    // The files are not here yet. The source answers with a SelectionNotify, and OnSelection
    // carries on from there; the flag tells it that the answer was asked for.
    offer.waiting = true;
    XConvertSelection(dpy, atom->selection, offer.type, atom->data_property, our, Time(e.data.l[2]));
    XFlush(dpy);
}

std::string ReadProperty(::Window our) {
    std::string bytes;
    Atom actual;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads and deletes in one call, so the next transfer starts without old data in the property.
    if (XGetWindowProperty(dpy, our, atom->data_property, 0, 1 << 24, True, AnyPropertyType, &actual, &format,
                           &n, &after, &data) == Success &&
        data)
        bytes.assign(reinterpret_cast<const char*>(data), n * size_t(format / 8));
    if (data) XFree(data);
    return bytes;
}

bool KeyHeld(unsigned mask) {
    ::Window root, child;
    int rx, ry, wx, wy;
    unsigned state = 0;
    // Asks the server for the present state, as the XDND messages handled here carry no modifier
    // keys.
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &state);
    return (state & mask) != 0;
}

// False when the drop could not be handed on (no memory for its block).
bool Deliver(const std::vector<std::string>& dos_paths) {
    HWND taker = TakerAt(offer.top, offer.point);
    POINT at = offer.point;
    // The point was kept in screen coordinates, and the drop block gets it relative to the window
    // that takes the files.
    ScreenToClient(taker, &at);
    HDROP block = MakeDropBlock(dos_paths, at, false);
    if (!block) return false;
    const bool shift = KeyHeld(ShiftMask), ctrl = KeyHeld(ControlMask);
    // Bits 31 and 30 mark a key going up that was down before, and the low word is a repeat count
    // of 1.
    constexpr LPARAM up_bits = LPARAM(0xC0000001u);
    // The key presses enclose the drop message and are released in reverse order, so a window that
    // checks Shift or Ctrl while handling the drop finds them held.
    if (shift) InjectKey(WM_KEYDOWN, VK_SHIFT, 1);
    if (ctrl) InjectKey(WM_KEYDOWN, VK_CONTROL, 1);
    InjectDirect(taker, WM_DROPFILES, WPARAM(block), 0);
    if (ctrl) InjectKey(WM_KEYUP, VK_CONTROL, up_bits);
    if (shift) InjectKey(WM_KEYUP, VK_SHIFT, up_bits);
    return true;
}

// The message box takes code page 932 text. A host path that can't be converted to it gives the
// plain ASCII sentence without the path.
void ReportOutsideDrives(HWND top, const std::string& host) {
    std::string text = "ドロップされたファイル " + host + " はどのドライブにもありません";
    std::string cp932;
    if (!Utf8ToCp932(text, cp932)) cp932 = "The dropped file is on no drive";
    char title[128] = "";
    GetWindowText(top, title, sizeof title);
    MessageBox(top, cp932.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

void OnSelection(const XSelectionEvent& e, ::Window our) {
    if (!offer.waiting) return;
    // Finish resets the offer, but the report at the end still needs its window.
    HWND top = offer.top;
    if (e.property == None) {
        TraceEvent("xdnd refused: the source gave no file list");
        Finish(our, false);
        return;
    }
    std::string bytes = ReadProperty(our);
    std::vector<std::string> hosts = HostPathsOfDrop(bytes, offer.type == atom->moz_url    ? DropText::MozUrl
                                                            : offer.type == atom->uri_list ? DropText::UriList
                                                                                           : DropText::Paths);
    std::vector<std::string> dos_paths;
    std::string outside;
    // Only the first path outside the drives is kept, for the message.
    for (const std::string& h : hosts) {
        std::string dos;
        if (HostToDosPath(h, dos))
            dos_paths.push_back(dos);
        else if (outside.empty())
            outside = h;
    }
    // One file outside the drives rejects the whole drop: with two usable paths and one outside,
    // Deliver is not called and the window gets nothing.
    bool ok = !dos_paths.empty() && outside.empty() && Deliver(dos_paths);
    TraceEvent(ok ? "xdnd drop " + std::to_string(dos_paths.size()) : std::string("xdnd refused: no files"));
    // Goes out before the message box, which would otherwise keep the source waiting until the
    // user closes it.
    Finish(our, ok);
    if (!outside.empty()) ReportOutsideDrives(top, outside);
}

}  // namespace

// Must run before XdndMarkAware, which uses the display and the atoms without a test.
void XdndTargetInit(Display* display, XPointToScreen convert) {
    dpy = display;
    atom = &XdndAtomsOf(dpy);
    to_screen = convert;
}

void XdndMarkAware(::Window xw) {
    long version = XDND_VERSION;
    XChangeProperty(dpy, xw, atom->aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
}

bool XdndTargetEvent(XEvent& ev, HWND top, ::Window our) {
    if (!dpy) return false;
    if (ev.type == SelectionNotify) {
        // None is let through because it is how a failed conversion is reported; OnSelection
        // ignores it when no drop is waiting.
        if (ev.xselection.property != atom->data_property && ev.xselection.property != None) return false;
        OnSelection(ev.xselection, our);
        return true;
    }
    if (ev.type != ClientMessage) return false;
    const XClientMessageEvent& e = ev.xclient;
    if (e.message_type == atom->enter) {
        offer = Offer{};
        offer.source = ::Window(e.data.l[0]);
        offer.type = FilesType(OfferedTypes(e));
        return true;
    }
    if (e.message_type == atom->position) {
        OnPosition(e, top, our);
        return true;
    }
    if (e.message_type == atom->leave) {
        // A leave from a source other than the current one must not discard the offer.
        if (::Window(e.data.l[0]) == offer.source) offer = Offer{};
        return true;
    }
    if (e.message_type == atom->drop) {
        OnDrop(e, our);
        return true;
    }
    return false;
}

}  // namespace win16
