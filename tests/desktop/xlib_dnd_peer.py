#!/usr/bin/env python3
"""An XDND drop target written on Xlib itself (through ctypes), for the
cases a toolkit will not produce on demand: it answers as MODE says and
prints every XDND message it gets, one a line.

  xlib_dnd_peer.py MODE X Y

  accept         accepts, and at the drop asks for text/uri-list
  ask:T1,T2,...  accepts, and at the drop asks for each type in turn
                 (TARGETS prints the atom names offered)
  refuse-status  answers every XdndPosition with XdndStatus not accepting
  refuse-finish  accepts, but answers the drop with an unsuccessful
                 XdndFinished without asking for the data

Prints "ready" once its window is mapped, then "enter TYPES", "position",
"leave", "drop", "got TYPE REPR" (REPR is Python's repr of the bytes, or of
the list of atom names for TARGETS), "none TYPE" when the source refused a
type, and "finished OK|FAILED" for what it told the source.
"""
import ctypes
import ctypes.util
import sys

Atom = ctypes.c_ulong
XWindow = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", XWindow), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", XWindow), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("xselection", SelectionNotify),
                ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE, SELECTION_NOTIFY, MAP_NOTIFY = 33, 31, 19
STRUCTURE_NOTIFY_MASK = 1 << 17
XA_ATOM = 4

x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = Atom
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetAtomName.restype = ctypes.c_void_p
x.XGetAtomName.argtypes = [ctypes.c_void_p, Atom]
x.XDefaultRootWindow.restype = XWindow
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = XWindow
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, XWindow, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XChangeProperty.argtypes = [ctypes.c_void_p, XWindow, Atom, Atom, ctypes.c_int, ctypes.c_int,
                              ctypes.c_void_p, ctypes.c_int]
x.XSelectInput.argtypes = [ctypes.c_void_p, XWindow, ctypes.c_long]
x.XMapWindow.argtypes = [ctypes.c_void_p, XWindow]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x.XSendEvent.argtypes = [ctypes.c_void_p, XWindow, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XConvertSelection.argtypes = [ctypes.c_void_p, Atom, Atom, Atom, XWindow, ctypes.c_ulong]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, XWindow, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                 Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_void_p)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XStoreName.argtypes = [ctypes.c_void_p, XWindow, ctypes.c_char_p]


def say(text):
    print(text, flush=True)


class Peer:
    def __init__(self, mode, px, py):
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            say("no display")
            sys.exit(1)
        self.mode = mode
        self.asks = mode[4:].split(",") if mode.startswith("ask:") else ["text/uri-list"]
        self.win = x.XCreateSimpleWindow(self.dpy, x.XDefaultRootWindow(self.dpy), px, py, 200, 150, 0, 0,
                                         0xC0C0C0)
        x.XStoreName(self.dpy, self.win, b"xlib peer")
        version = ctypes.c_long(5)
        x.XChangeProperty(self.dpy, self.win, self.atom("XdndAware"), XA_ATOM, 32, 0, ctypes.byref(version), 1)
        x.XSelectInput(self.dpy, self.win, STRUCTURE_NOTIFY_MASK)
        x.XMapWindow(self.dpy, self.win)
        x.XFlush(self.dpy)
        self.source = 0
        self.pending = []

    def atom(self, name):
        return x.XInternAtom(self.dpy, name.encode(), 0)

    def name(self, atom):
        if not atom:
            return "None"
        p = x.XGetAtomName(self.dpy, atom)
        text = ctypes.string_at(p).decode()
        x.XFree(p)
        return text

    def send(self, message, *l):
        ev = Event()
        ev.xclient.type = CLIENT_MESSAGE
        ev.xclient.window = self.source
        ev.xclient.message_type = self.atom(message)
        ev.xclient.format = 32
        ev.xclient.l[0] = self.win
        for i, v in enumerate(l):
            ev.xclient.l[i + 1] = v
        x.XSendEvent(self.dpy, self.source, 0, 0, ctypes.byref(ev))
        x.XFlush(self.dpy)

    def finish(self, ok):
        self.send("XdndFinished", 1 if ok else 0, self.atom("XdndActionCopy") if ok else 0)
        say("finished " + ("OK" if ok else "FAILED"))

    def read_property(self, prop):
        actual, fmt = Atom(), ctypes.c_int()
        n, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x.XGetWindowProperty(self.dpy, self.win, prop, 0, 1 << 20, 1, 0, ctypes.byref(actual), ctypes.byref(fmt),
                             ctypes.byref(n), ctypes.byref(after), ctypes.byref(data))
        if not data.value:
            return actual.value, b""
        if fmt.value == 32:
            values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[:n.value])
            x.XFree(data)
            return actual.value, values
        raw = ctypes.string_at(data, n.value * fmt.value // 8)
        x.XFree(data)
        return actual.value, raw

    def ask_next(self, time):
        if not self.pending:
            self.finish(True)
            return
        x.XConvertSelection(self.dpy, self.atom("XdndSelection"), self.atom(self.pending[0]),
                            self.atom("PEER_DATA"), self.win, time)
        x.XFlush(self.dpy)

    def on_client(self, e):
        kind = self.name(e.message_type)
        if kind == "XdndEnter":
            self.source = e.l[0]
            types = [self.name(a) for a in e.l[2:5] if a]
            say("enter " + " ".join(types))
        elif kind == "XdndPosition":
            say("position")
            accept = self.mode != "refuse-status"
            self.send("XdndStatus", 1 if accept else 0, 0, 0, self.atom("XdndActionCopy") if accept else 0)
        elif kind == "XdndLeave":
            say("leave")
        elif kind == "XdndDrop":
            say("drop")
            if self.mode in ("refuse-status", "refuse-finish"):
                self.finish(False)
                return
            self.pending = list(self.asks)
            self.drop_time = e.l[2]
            self.ask_next(self.drop_time)

    def on_selection(self, e):
        want = self.pending.pop(0) if self.pending else "?"
        if not e.property:
            say("none " + want)
        else:
            kind, value = self.read_property(e.property)
            if want == "TARGETS":
                value = [self.name(a) for a in value]
            say("got %s %r" % (want, value))
        self.ask_next(self.drop_time)

    def run(self):
        ev = Event()
        while True:
            x.XNextEvent(self.dpy, ctypes.byref(ev))
            if ev.type == MAP_NOTIFY:
                say("ready")
            elif ev.type == CLIENT_MESSAGE:
                self.on_client(ev.xclient)
            elif ev.type == SELECTION_NOTIFY:
                self.on_selection(ev.xselection)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    Peer(sys.argv[1], int(sys.argv[2]), int(sys.argv[3])).run()
