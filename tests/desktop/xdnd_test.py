#!/usr/bin/env python3
"""Drag and drop between the program in a real X11 window and a GTK 3
program (another toolkit, through python3-gi) on a private Xvfb server,
driven by xdotool as a person would:

  in      a file dragged from the GTK program onto the list reaches the
          program as a drop (the trace's "xdnd drop 1"), the source is told
          the drop was taken, and the file is added to the archive;
  unpack  with DropUnpk on, a dropped archive is extracted into EXTdir;
  out     a row dragged from the list onto the GTK program (a drop target)
          reaches it as the file:// URI of the extracted file, and that file
          holds the entry's bytes (as lhasa extracts them, when installed).
  in-refused  a drop of text (text/plain, or UTF8_STRING words that name no
          file) is refused and the archive is unchanged;
  in-outside  a file outside every drive gets the message, nothing is added;
  in-shift, in-ctrl  Shift (PackMove off) makes the drop a move; Ctrl
          (PackMove on) keeps the file where the plain drop moves it;
  out-many  two selected rows dragged at once: the target gets both URIs;
  out-gnome  a GTK target that takes only x-special/gnome-copied-files gets
          "copy" and the URI;
  out-targets  a target asking for TARGETS, then each type (an Xlib peer);
  out-refused  targets that refuse (XdndStatus not accepting, XdndFinished
          unsuccessful) get XdndLeave or the end of the drop, the cursor
          comes back and the next drag works;
  out-failed  the extraction fails (the response file cannot be written):
          the message is shown and the target gets XdndLeave.

Usage: xdnd_test.py MODE ZORVI ZORVI_LHA. Exits 77 (skipped) with a reason
when Xvfb, xdotool or GTK for python is missing.
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
PEER_PYTHON = None


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def gtk_python():
    """An interpreter that has GTK 3 through gi: this one or Debian's."""
    for python in (sys.executable, "/usr/bin/python3"):
        probe = subprocess.run([python, "-c", "import gi; gi.require_version('Gtk', '3.0'); "
                                "from gi.repository import Gtk"], capture_output=True)
        if probe.returncode == 0:
            return python
    return None


class Desktop:
    def __init__(self, root):
        self.root = root
        self.procs = []
        # The server picks a free display and writes its number.
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"], pass_fds=(write_end,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            skip("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        for _ in range(200):
            if self.xdotool("getmouselocation").returncode == 0:
                return
            time.sleep(0.05)
        skip("Xvfb did not start")

    def xdotool(self, *words):
        return subprocess.run(["xdotool"] + [str(w) for w in words], env=self.env, capture_output=True, text=True)

    def start(self, argv, env=None, out=None):
        p = subprocess.Popen(argv, env=dict(self.env, **(env or {})), stdout=out or subprocess.DEVNULL,
                             stderr=subprocess.STDOUT, text=True)
        self.procs.append(p)
        return p

    def window_of(self, classname, tries=100):
        for _ in range(tries):
            r = self.xdotool("search", "--onlyvisible", "--classname", classname)
            if r.returncode == 0 and r.stdout.split():
                return r.stdout.split()[0]
            time.sleep(0.1)
        return None

    def geometry(self, window):
        r = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def drag(self, start, end, hold=None, before_release=None):
        """Button 1 down at start, the mouse moved in steps to end, released.
        `hold` is a key held from the first steps until after the release;
        `before_release` is called with the pointer at the end, still held."""
        self.xdotool("mousemove", start[0], start[1])
        time.sleep(0.3)
        self.xdotool("mousedown", "1")
        time.sleep(0.3)
        steps = 20
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", x, y)
            if hold and i == 3:
                self.xdotool("keydown", hold)
            time.sleep(0.05)
        time.sleep(0.5)
        if before_release:
            before_release()
        self.xdotool("mouseup", "1")
        time.sleep(1.5)
        if hold:
            self.xdotool("keyup", hold)

    def close(self):
        for p in self.procs:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.server.terminate()
        self.server.wait()


def wait_for_line(path, text, seconds=10):
    for _ in range(seconds * 10):
        if os.path.exists(path) and text in open(path, encoding="utf-8", errors="replace").read():
            return True
        time.sleep(0.1)
    return False


def read(path):
    return open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""


def lhasa_bytes(root, archive, name):
    """The entry as lhasa extracts it, None when lhasa is not installed."""
    if not shutil.which("lhasa"):
        return None
    out = os.path.join(root, "lhasa")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["lhasa", "xqfw=" + out, archive, name], capture_output=True)
    path = os.path.join(out, name)
    return open(path, "rb").read() if os.path.exists(path) else b"(lhasa extracted nothing)"


MODES = ("in", "unpack", "out", "in-refused", "in-outside", "in-shift", "in-ctrl", "out-many", "out-gnome",
         "out-targets", "out-refused", "out-failed")


def desktop_main(modes, prefix, body):
    """The command line MODE ZORVI ZORVI_LHA checked, the tools present, then
    body(mode, desk, root, zorvi, zorvi_lha, peer_python) run on a fresh X
    server in a scratch directory that is removed afterwards."""
    if len(sys.argv) != 4 or sys.argv[1] not in modes:
        print(sys.modules["__main__"].__doc__)
        return 2
    mode, zorvi, zorvi_lha = sys.argv[1:]
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    peer_python = gtk_python()
    if not peer_python:
        skip("python3-gi with GTK 3 (gir1.2-gtk-3.0) is not installed")
    root = tempfile.mkdtemp(prefix=prefix)
    desk = Desktop(root)
    try:
        return body(mode, desk, root, zorvi, zorvi_lha, peer_python)
    finally:
        desk.close()
        if not os.environ.get("ZORVI_KEEP_TEST_DIRS"):
            shutil.rmtree(root, ignore_errors=True)


def main():
    def run(mode, desk, root, zorvi, zorvi_lha, peer_python):
        global PEER_PYTHON
        PEER_PYTHON = peer_python
        return Case(mode, desk, root, zorvi, zorvi_lha).run()

    return desktop_main(MODES, "zorvi-xdnd-", run)


class Failed(Exception):
    pass


def check(condition, text):
    if not condition:
        raise Failed(text)


class Cursor:
    """The pointer's cursor image as XFixes shows it, to compare."""

    class Image(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                    ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        fixes = ctypes.util.find_library("Xfixes")
        self.fixes = ctypes.CDLL(fixes) if fixes else None
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.dpy = self.x11.XOpenDisplay(display.encode()) if self.fixes else None
        if self.fixes:
            self.fixes.XFixesGetCursorImage.restype = ctypes.POINTER(Cursor.Image)
            self.fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

    def shape(self):
        """(width, height, hot spot, pixels) of the cursor shown now; None
        without XFixes."""
        if not self.dpy:
            return None
        p = self.fixes.XFixesGetCursorImage(self.dpy)
        if not p:
            return None
        c = p.contents
        shape = (c.width, c.height, c.xhot, c.yhot, tuple(c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height)))
        self.x11.XFree(p)
        return shape


class Case:
    def __init__(self, mode, desk, root, zorvi, zorvi_lha):
        self.mode, self.desk, self.root, self.zorvi, self.lha = mode, desk, root, zorvi, zorvi_lha
        self.home = os.path.join(root, "home")
        self.src = os.path.join(root, "src")
        # Inside C: so that every path the program uses is on a drive even
        # when Z: is taken away.
        self.work = os.path.join(self.home, "work")
        self.config = os.path.join(root, "config", "zorvi")
        for d in (self.home, self.src, self.work, self.config):
            os.makedirs(d)
        self.entries = {"alpha.txt": b"alpha bytes\n", "beta.txt": b"beta \x00\x01\x02 bytes\n"}
        for name, data in self.entries.items():
            self.write(os.path.join(self.src, name), data)
        self.archive = os.path.join(self.home, "A.LZH")
        subprocess.run([zorvi_lha, "a", self.archive, self.src + "/"] + sorted(self.entries), check=True,
                       capture_output=True)
        self.trace = os.path.join(root, "trace.txt")
        self.peers = 0

    @staticmethod
    def write(path, data):
        with open(path, "wb") as f:
            f.write(data)

    def listing(self):
        return subprocess.run([self.lha, "l", self.archive], capture_output=True, text=True).stdout

    def names_in_archive(self):
        return {line.split()[0].upper() for line in self.listing().splitlines()
                if line.split() and "." in line.split()[0] and not line.startswith("-")}

    def start_zorvi(self, ini="", win16_ini=""):
        self.write(os.path.join(self.config, "zorvi.ini"), ("[Zorvi]\n" + ini).encode())
        if win16_ini:
            self.write(os.path.join(self.config, "win16.ini"), win16_ini.encode())
        env = {"ZORVI_DRIVER": "x11", "HOME": self.home, "XDG_CONFIG_HOME": os.path.dirname(self.config),
               "TEMP": self.work, "TMP": self.work, "ZORVI_TRACE": self.trace}
        self.desk.start([self.zorvi, self.archive], env, out=open(os.path.join(self.root, "zorvi-err.txt"), "w"))
        main = self.desk.window_of("zorvi")
        check(main, "the main window did not appear")
        time.sleep(1.0)
        mx, my, mw, mh = self.desk.geometry(main)
        self.list_point = (mx + mw // 3, my + 60)  # the first rows of the list

    def start_peer(self, script, *args):
        """A peer program at the right of the screen; its log and the middle of its window."""
        self.peers += 1
        log = os.path.join(self.root, "peer%d.txt" % self.peers)
        x, y = 700, 120 + 200 * ((self.peers - 1) % 3)
        self.desk.start([PEER_PYTHON, os.path.join(HERE, script), args[0], str(x), str(y)] + list(args[1:]),
                        out=open(log, "w"))
        check(wait_for_line(log, "ready"), "the peer did not start:\n" + read(log))
        time.sleep(0.5)
        return log, (x + 100, y + 75)

    def drag_in(self, *peer_args, hold=None):
        log, point = self.start_peer("gtk_dnd_peer.py", *peer_args)
        self.desk.drag(point, self.list_point, hold=hold)
        return log

    def drag_out(self, point, before_release=None):
        self.desk.drag(self.list_point, point, before_release=before_release)

    def run(self):
        try:
            getattr(self, "case_" + self.mode.replace("-", "_"))()
            return 0
        except Failed as failure:
            print("FAIL: " + str(failure))
            print("--- trace\n" + read(self.trace))
            for i in range(1, self.peers + 1):
                print("--- peer %d\n" % i + read(os.path.join(self.root, "peer%d.txt" % i)))
            print("--- zorvi\n" + read(os.path.join(self.root, "zorvi-err.txt"))[-3000:])
            return 1

    # Drops onto the program.

    def wait_in_archive(self, name):
        for _ in range(50):
            if name in self.names_in_archive():
                return True
            time.sleep(0.2)
        return False

    def case_in(self):
        self.start_zorvi()
        dropped = os.path.join(self.home, "NEW.TXT")
        self.write(dropped, b"new file\n")
        log = self.drag_in("source", dropped)
        check(wait_for_line(self.trace, "xdnd drop 1", 15), "the drop did not reach the program")
        check(wait_for_line(log, "end", 10) and "end FAILED" not in read(log),
              "the GTK source was not told the drop was taken")
        check(self.wait_in_archive("NEW.TXT"), "the dropped file is not in the archive:\n" + self.listing())
        check(os.path.exists(dropped), "a plain drop adds: the file stays where it was")

    def case_unpack(self):
        os.makedirs(os.path.join(self.home, "OUT"))
        self.start_zorvi("DropUnpk=1\nExtDirReq=0\nEXTdir=C:\\OUT\n")
        self.write(os.path.join(self.src, "gamma.txt"), b"gamma bytes\n")
        dropped = os.path.join(self.home, "B.LZH")
        subprocess.run([self.lha, "a", dropped, self.src + "/", "gamma.txt"], check=True, capture_output=True)
        self.drag_in("source", dropped)
        out = os.path.join(self.home, "OUT")
        for _ in range(50):
            names = {n.lower(): n for n in os.listdir(out)}
            if "gamma.txt" in names and open(os.path.join(out, names["gamma.txt"]), "rb").read() == b"gamma bytes\n":
                return
            time.sleep(0.2)
        raise Failed("the dropped archive was not extracted into C:\\OUT: " + str(os.listdir(out)))

    def case_in_refused(self):
        self.start_zorvi()
        before = self.listing()
        # Only text/plain: not files, refused while it moves.
        log = self.drag_in("text", "text/plain", "some words")
        check(wait_for_line(log, "end", 10), "the GTK source's drag did not end")
        check("xdnd drop" not in read(self.trace), "text was taken as a drop")
        # UTF8_STRING that names no file: refused at the drop, the source told so.
        log = self.drag_in("text", "UTF8_STRING", "just some words")
        check(wait_for_line(self.trace, "xdnd refused: no files"), "UTF8_STRING words were not refused")
        check(wait_for_line(log, "end", 10), "the GTK source's drag did not end")
        time.sleep(1.0)
        check(self.listing() == before, "the archive changed:\n" + self.listing())
        check("box " not in read(self.trace), "a refused text drop needs no message")

    def case_in_outside(self):
        # Without Z:, a file outside the home is on no drive.
        self.start_zorvi(win16_ini="[Drives]\nZ=\n")
        before = self.listing()
        outside = os.path.join(self.root, "OUTSIDE.TXT")
        self.write(outside, b"outside\n")
        log = self.drag_in("source", outside)
        check(wait_for_line(self.trace, "どのドライブにもありません"), "no message for a file on no drive")
        check(outside in read(self.trace), "the message names the file")
        check(wait_for_line(self.trace, "xdnd refused"), "the drop was not refused")
        self.desk.xdotool("key", "Return")
        time.sleep(1.0)
        check(self.listing() == before, "something was added:\n" + self.listing())
        check(os.path.exists(outside), "the file is where it was")
        check(wait_for_line(log, "end", 10), "the GTK source's drag did not end")

    def case_in_shift(self):
        # PackMove off: Shift makes the drop a move, the file leaves its place.
        self.start_zorvi("PackMove=0\nMove_MSG=0\n")
        moved = os.path.join(self.home, "MOVED.TXT")
        self.write(moved, b"moved\n")
        self.drag_in("source", moved, hold="shift")
        check(wait_for_line(self.trace, "xdnd drop 1", 15), "the drop did not reach the program")
        check(self.wait_in_archive("MOVED.TXT"), "the file is not in the archive:\n" + self.listing())
        for _ in range(20):
            if not os.path.exists(moved):
                break
            time.sleep(0.2)
        check(not os.path.exists(moved), "Shift held: the file was added, not moved")

    def case_in_ctrl(self):
        # PackMove on: a plain drop moves, Ctrl keeps the file.
        self.start_zorvi("PackMove=1\nMove_MSG=0\n")
        kept = os.path.join(self.home, "KEPT.TXT")
        self.write(kept, b"kept\n")
        self.drag_in("source", kept, hold="ctrl")
        check(self.wait_in_archive("KEPT.TXT"), "the file is not in the archive:\n" + self.listing())
        time.sleep(1.0)
        check(os.path.exists(kept), "Ctrl held: the file was moved")
        moved = os.path.join(self.home, "MOVED.TXT")
        self.write(moved, b"moved\n")
        self.drag_in("source", moved)
        check(self.wait_in_archive("MOVED.TXT"), "the file is not in the archive:\n" + self.listing())
        for _ in range(20):
            if not os.path.exists(moved):
                break
            time.sleep(0.2)
        check(not os.path.exists(moved), "PackMove on without Ctrl: the file was not moved")

    # Drags out of the program.

    def extracted(self, uri):
        """The file a file:// URI names; it must be an entry with its bytes."""
        check(uri.startswith("file:///"), "not a file URI: " + uri)
        path = urllib.parse.unquote(urllib.parse.urlparse(uri).path)
        name = os.path.basename(path).lower()
        check(name in self.entries and os.path.isfile(path), "the URI names no extracted entry: " + path)
        data = open(path, "rb").read()
        check(data == self.entries[name], "%s holds %r, not the entry's bytes" % (path, data))
        lhasa = lhasa_bytes(self.root, self.archive, name)
        check(lhasa is None or lhasa == data, "lhasa extracts %r, the dropped file holds %r" % (lhasa, data))
        return name

    @staticmethod
    def uris(log):
        return [line[4:] for line in read(log).splitlines() if line.startswith("uri ")]

    def case_out(self):
        self.start_zorvi()
        log, point = self.start_peer("gtk_dnd_peer.py", "target")
        self.drag_out(point)
        check(wait_for_line(log, "received", 15), "the GTK target received no drop")
        uris = self.uris(log)
        check(len(uris) == 1, "the target should get one file URI: %r" % uris)
        self.extracted(uris[0])
        check(wait_for_line(self.trace, "xdnd out finished", 5), "the target's XdndFinished was not seen")

    def select_all_rows(self):
        self.desk.xdotool("mousemove", *self.list_point)
        self.desk.xdotool("click", "1")
        time.sleep(0.3)
        self.desk.xdotool("key", "Home", "shift+End")
        time.sleep(0.5)

    def case_out_many(self):
        self.start_zorvi()
        log, point = self.start_peer("gtk_dnd_peer.py", "target")
        self.select_all_rows()
        self.drag_out(point)
        check(wait_for_line(log, "received", 15), "the GTK target received no drop")
        names = sorted(self.extracted(u) for u in self.uris(log))
        check(names == sorted(self.entries), "the target should get every selected entry: %r" % names)
        check(wait_for_line(self.trace, "drop out 2 taken", 5), "the drop of two files was not taken")

    def case_out_gnome(self):
        self.start_zorvi()
        log, point = self.start_peer("gtk_dnd_peer.py", "gnome")
        self.drag_out(point)
        check(wait_for_line(log, "received", 15), "the GTK target received no drop")
        data = [line[5:] for line in read(log).splitlines() if line.startswith("data ")]
        check(len(data) == 1, "one x-special/gnome-copied-files answer expected: %r" % data)
        lines = eval(data[0]).decode().split("\n")  # the repr of bytes that the peer printed
        check(lines[0] == "copy" and len(lines) == 2, "\"copy\" and one URI a line expected: %r" % lines)
        self.extracted(lines[1])

    def got(self, log, kind):
        for line in read(log).splitlines():
            if line.startswith("got %s " % kind):
                return eval(line[len(kind) + 5:])
        raise Failed("the target got no %s" % kind)

    def case_out_targets(self):
        self.start_zorvi()
        log, point = self.start_peer("xlib_dnd_peer.py", "ask:TARGETS,x-special/gnome-copied-files,text/uri-list")
        self.drag_out(point)
        check(wait_for_line(log, "finished OK", 15), "the target did not finish the drop")
        enter = [line for line in read(log).splitlines() if line.startswith("enter ")]
        check(enter and "text/uri-list" in enter[0] and "x-special/gnome-copied-files" in enter[0],
              "XdndEnter offers both types: %r" % enter)
        targets = self.got(log, "TARGETS")
        check({"TARGETS", "text/uri-list", "x-special/gnome-copied-files"} <= set(targets),
              "TARGETS names every type: %r" % targets)
        gnome = self.got(log, "x-special/gnome-copied-files").decode().split("\n")
        check(gnome[0] == "copy" and len(gnome) == 2, "gnome-copied-files: %r" % gnome)
        uris = self.got(log, "text/uri-list").decode()
        check(uris.endswith("\r\n"), "text/uri-list lines end in CR LF: %r" % uris)
        check(self.extracted(gnome[1]) == self.extracted(uris.strip()), "both types name the same file")
        check(wait_for_line(self.trace, "xdnd out finished", 5), "the target's XdndFinished was not seen")

    def sane_after(self, cursor, normal, tell):
        """After a drag that did not deliver: no grab is left, the cursor over
        the list is the one it was, and a drag onto a target that takes it
        works."""
        self.desk.xdotool("mousemove", *self.list_point)
        time.sleep(0.5)
        check(normal is None or cursor.shape() == normal, tell + ": the cursor did not come back")
        log, point = self.start_peer("xlib_dnd_peer.py", "accept")
        self.drag_out(point)
        check(wait_for_line(log, "finished OK", 15), tell + ": the next drag did not drop")
        self.extracted(self.got(log, "text/uri-list").decode().strip())

    def case_out_refused(self):
        self.start_zorvi()
        cursor = Cursor(self.desk.display)
        self.desk.xdotool("mousemove", *self.list_point)
        time.sleep(0.5)
        normal = cursor.shape()
        shown = []
        log, point = self.start_peer("xlib_dnd_peer.py", "refuse-status")
        self.drag_out(point, before_release=lambda: shown.append(cursor.shape()))
        check(normal is None or shown[0] != normal, "the drag shows its own cursor")
        check(wait_for_line(log, "leave", 10), "a target that refused got no XdndLeave")
        check("drop" not in read(log).split(), "a target that refused got a drop")
        check(wait_for_line(self.trace, "xdnd out refused by the target", 5), "the refusal is not traced")
        self.sane_after(cursor, normal, "after XdndStatus not accepting")
        log, point = self.start_peer("xlib_dnd_peer.py", "refuse-finish")
        self.drag_out(point)
        check(wait_for_line(log, "finished FAILED", 10), "the target did not get the drop")
        check(wait_for_line(self.trace, "xdnd out not taken", 5), "the unsuccessful XdndFinished is not traced")
        self.sane_after(cursor, normal, "after an unsuccessful XdndFinished")

    def case_out_failed(self):
        # A directory where the response file goes: it cannot be written, so
        # the entries are not extracted.
        blocker = os.path.join(self.work, "~zorvi.tmp")
        os.makedirs(blocker)
        self.start_zorvi("Response=1\n")
        log, point = self.start_peer("xlib_dnd_peer.py", "accept")
        self.drag_out(point)
        check(wait_for_line(self.trace, "box "), "the failed extraction shows no message")
        self.desk.xdotool("key", "Return")
        check(wait_for_line(log, "leave", 10), "after the failed extraction the target got no XdndLeave")
        check("drop" not in read(log).split(), "the target got a drop of files that are not there")
        os.rmdir(blocker)
        self.sane_after(Cursor(self.desk.display), None, "after the failed extraction")


if __name__ == "__main__":
    sys.exit(main())
