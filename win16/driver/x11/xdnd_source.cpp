// The sending side of XDND. While a drag moves over an XdndAware window of
// another client, that window gets XdndEnter (the offered types) and
// XdndPosition, and answers with XdndStatus; at the drop the program's files
// are offered through the XdndSelection and the target's XdndFinished ends
// it. A window that refused, or a drag that left, gets XdndLeave.
#include "driver/x11/xdnd_source.h"
#include "driver/x11/xdnd_atoms.h"
#include "driver/x11/xdnd_uri.h"
#include "trace.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

namespace win16 {
namespace {

constexpr int FINISH_WAIT_MS = 10000;

// Null until XdndSourceInit; the public functions test it before they use the atoms or the
// callback.
Display* dpy = nullptr;
XIsOurWindow is_ours = nullptr;
const XdndAtoms* atom = nullptr;

// State of the one drag that can be under way. The source window outlives a leave or a drop, so
// later motions may pass 0 for it.
struct Drag {
    ::Window source = 0;
    ::Window target = 0;  // the other program's window entered, 0 when none
    // The lower of the target's version and ours, set on entering.
    long version = 0;
    bool accepted = false;  // its last XdndStatus
    // True while XdndSourceDrop waits. Events handled in that wait can call back into motion or
    // cancel, which must then leave the target as it is.
    bool dropping = false;
    bool finished = false;
    bool taken = false;
    std::string uris;  // text/uri-list of the dropped files
    std::string gnome;
} drag;

// The XdndAware version of a window, 0 when it is not aware.
long AwareVersion(::Window w) {
    Atom actual;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long version = 0;
    // Xlib hands over format 32 items as C longs, even where a long has 64 bits, hence the cast
    // below. The length of 1 asks for a single item.
    if (XGetWindowProperty(dpy, w, atom->aware, 0, 1, False, XA_ATOM, &actual, &format, &n, &after, &data) ==
            Success &&
        data && n == 1 && format == 32)
        version = *reinterpret_cast<const long*>(data);
    if (data) XFree(data);
    return version;
}

// The XdndAware window under the pointer, from the root's child down through
// frames of the window manager; its version in `version`.
::Window AwareWindowAtPointer(long& version) {
    ::Window root = DefaultRootWindow(dpy), at = root;
    // Each round asks for the child of `at` under the pointer and goes one level down. The
    // outermost aware window wins, the root itself is not tested, and the search gives up after 16
    // levels.
    for (int depth = 0; depth < 16; depth++) {
        ::Window r, child = 0;
        int rx, ry, wx, wy;
        unsigned mask;
        if (!XQueryPointer(dpy, at, &r, &child, &rx, &ry, &wx, &wy, &mask)) return 0;
        if (at != root && (version = AwareVersion(at)) > 0) return at;
        if (!child) return 0;
        at = child;
    }
    return 0;
}

// The first data item is the drag's source window in every message, so the source must be set
// before anything is sent. The flush puts the message on the wire now instead of at the next read
// of events.
void Send(::Window to, Atom message, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = dpy;
    ev.xclient.window = to;
    ev.xclient.message_type = message;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(drag.source);
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(dpy, to, False, NoEventMask, &ev);
    XFlush(dpy);
}

// The message needs the old target, so it goes out before the field is cleared. With no target
// this only resets the state.
void LeaveTarget() {
    if (drag.target) Send(drag.target, atom->leave, 0, 0, 0, 0);
    drag.target = 0;
    drag.accepted = false;
}

// Starts with accepted false, so an answer from the previous window can't count for this one.
void EnterTarget(::Window target, long version) {
    drag.target = target;
    drag.version = version < XDND_VERSION ? version : XDND_VERSION;
    drag.accepted = false;
    long types[] = {long(atom->uri_list), long(atom->gnome_files)};
    // The list must be on the source window before XdndEnter goes out, because bit 0 of its second
    // item sends the target there to read it. With version 5 that item is (5 << 24) | 1, or
    // 0x05000001.
    XChangeProperty(dpy, drag.source, atom->type_list, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(types), 2);
    Send(target, atom->enter, (drag.version << 24) | 1, long(atom->uri_list), long(atom->gnome_files), 0);
}

// A reply goes out in every case, since the requestor waits for one. Its property stays None,
// meaning refusal, unless data was written.
void Answer(const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = dpy;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    // Requestors of the older convention name no property; the target atom then serves as its
    // name.
    Atom property = r.property != None ? r.property : r.target;
    // The URI list is filled only for the length of a drop, so a request that comes while the drag
    // still moves is refused.
    if (r.selection == atom->selection && !drag.uris.empty()) {
        if (r.target == atom->targets) {
            long offered[] = {long(atom->targets), long(atom->uri_list), long(atom->gnome_files)};
            XChangeProperty(dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 3);
            reply.xselection.property = property;
        } else if (r.target == atom->uri_list || r.target == atom->gnome_files) {
            const std::string& text = r.target == atom->uri_list ? drag.uris : drag.gnome;
            XChangeProperty(dpy, r.requestor, property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
            reply.xselection.property = property;
        }
    }
    XSendEvent(dpy, r.requestor, False, NoEventMask, &reply);
    XFlush(dpy);
}

}  // namespace

void XdndSourceInit(Display* display, XIsOurWindow ours) {
    dpy = display;
    atom = &XdndAtomsOf(dpy);
    is_ours = ours;
}

bool XdndSourceMotion(::Window source) {
    if (!dpy) return false;
    // The target is fixed once the drop is sent; following the pointer now would send it a leave
    // in the middle of the transfer.
    if (drag.dropping) return drag.target != 0;
    if (source) drag.source = source;
    if (!drag.source) return false;
    long version = 0;
    ::Window target = AwareWindowAtPointer(version);
    // Our own windows count as no target, so moving back over one sends XdndLeave to the window
    // entered before.
    if (target && is_ours(target)) target = 0;
    if (target != drag.target) {
        LeaveTarget();
        if (target) EnterTarget(target, version);
    }
    if (!drag.target) return false;
    ::Window r, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &r, &child, &rx, &ry, &wx, &wy, &mask);
    // Root coordinates travel packed in one item, x in the high half: (300, 200) becomes 300 *
    // 65536 + 200 = 19661000.
    Send(drag.target, atom->position, 0, (long(rx) << 16) | (long(ry) & 0xFFFF), CurrentTime,
         long(atom->action_copy));
    return true;
}

void XdndSourceCancel() {
    if (!dpy || drag.dropping) return;
    LeaveTarget();
}

namespace {

// Takes the X events that come in before `deadline`, or until `done` holds.
template <class Done>
void Pump(XHandleEvent handle, std::chrono::steady_clock::time_point deadline, Done done) {
    while (!done()) {
        XFlush(dpy);
        // Xlib may already have read events into its own queue, and then the socket stays silent.
        // Polling without this test could sleep while an answer is waiting.
        if (!XPending(dpy)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
            if (poll(&pfd, 1, int(left.count())) <= 0) return;
        }
        // The condition is tested again after each event, so those behind the awaited one stay
        // queued for the normal event loop.
        while (XPending(dpy) && !done()) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            handle(ev);
        }
    }
}

}  // namespace

bool XdndSourceDrop(const std::vector<std::string>& host_paths, XHandleEvent handle) {
    if (!dpy || !drag.target || drag.dropping) return false;
    using Clock = std::chrono::steady_clock;
    // The answer to the last position may still be on its way.
    if (!drag.accepted) Pump(handle, Clock::now() + std::chrono::seconds(1), [] { return drag.accepted; });
    if (!drag.accepted) {
        TraceEvent("xdnd out refused by the target");
        LeaveTarget();
        return false;
    }
    // Both texts are built from the same URIs. For U1 and U2 the first is "U1\r\nU2\r\n" and the
    // second "copy\nU1\nU2", with no line end after the last.
    drag.uris.clear();
    drag.gnome = "copy";
    for (const std::string& path : host_paths) {
        std::string uri = FileUriOf(path);
        drag.uris += uri + "\r\n";
        drag.gnome += "\n" + uri;
    }
    // Ownership comes before XdndDrop, as the target asks for the selection in response to it. The
    // flag must also be set by then, because XdndFinished is ignored without it.
    XSetSelectionOwner(dpy, atom->selection, drag.source, CurrentTime);
    drag.dropping = true;
    // A result left from an earlier drop would end the wait below at once.
    drag.finished = drag.taken = false;
    Send(drag.target, atom->drop, 0, CurrentTime, 0, 0);
    // The handler has to pass events on to XdndSourceEvent: it answers the data requests and sets
    // the flag awaited here.
    Pump(handle, Clock::now() + std::chrono::milliseconds(FINISH_WAIT_MS), [] { return drag.finished; });
    const bool taken = drag.finished && drag.taken;
    TraceEvent(drag.finished ? (taken ? "xdnd out finished" : "xdnd out not taken")
                             : "xdnd out: no XdndFinished in time");
    // The target is dropped without XdndLeave, since the drop has already ended its part. Clearing
    // the texts makes later requests fail.
    drag.dropping = false;
    drag.target = 0;
    drag.accepted = false;
    drag.uris.clear();
    drag.gnome.clear();
    return taken;
}

bool XdndSourceEvent(XEvent& ev) {
    if (!dpy) return false;
    if (ev.type == SelectionRequest && ev.xselectionrequest.selection == atom->selection) {
        Answer(ev.xselectionrequest);
        return true;
    }
    if (ev.type != ClientMessage) return false;
    const XClientMessageEvent& e = ev.xclient;
    if (e.message_type == atom->status) {
        // A late answer from a window already left is consumed but changes nothing.
        if (::Window(e.data.l[0]) == drag.target) drag.accepted = (e.data.l[1] & 1) != 0;
        return true;
    }
    if (e.message_type == atom->finished) {
        if (::Window(e.data.l[0]) == drag.target && drag.dropping) {
            drag.finished = true;
            // Before version 5 the message has no success bit, so its arrival alone counts as
            // taken.
            drag.taken = drag.version < 5 || (e.data.l[1] & 1) != 0;
        }
        return true;
    }
    return false;
}

}  // namespace win16
