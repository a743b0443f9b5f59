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

Usage: xdnd_test.py in|unpack|out ZORVI ZORVI_LHA. Exits 77 (skipped) with a reason
when Xvfb, xdotool or GTK for python is missing.
"""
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
        self.display = ":%d" % (100 + os.getpid() % 300)
        self.procs = []
        self.server = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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

    def drag(self, start, end):
        """Button 1 down at start, the mouse moved in steps to end, released."""
        self.xdotool("mousemove", start[0], start[1])
        time.sleep(0.3)
        self.xdotool("mousedown", "1")
        time.sleep(0.3)
        steps = 20
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", x, y)
            time.sleep(0.05)
        time.sleep(0.5)
        self.xdotool("mouseup", "1")
        time.sleep(1.5)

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


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("in", "unpack", "out"):
        print(__doc__)
        return 2
    mode, zorvi, zorvi_lha = sys.argv[1:]
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    global PEER_PYTHON
    PEER_PYTHON = gtk_python()
    if not PEER_PYTHON:
        skip("python3-gi with GTK 3 (gir1.2-gtk-3.0) is not installed")
    root = tempfile.mkdtemp(prefix="zorvi-xdnd-")
    desk = Desktop(root)
    try:
        return run(mode, desk, root, zorvi, zorvi_lha)
    finally:
        desk.close()
        if not os.environ.get("ZORVI_KEEP_TEST_DIRS"):
            shutil.rmtree(root, ignore_errors=True)


def run(mode, desk, root, zorvi, zorvi_lha):
    home = os.path.join(root, "home")
    src = os.path.join(root, "src")
    work = os.path.join(root, "work")
    for d in (home, src, work, os.path.join(root, "config")):
        os.makedirs(d)
    entries = {"alpha.txt": b"alpha bytes\n", "beta.txt": b"beta \x00\x01\x02 bytes\n"}
    for name, data in entries.items():
        with open(os.path.join(src, name), "wb") as f:
            f.write(data)
    archive = os.path.join(home, "A.LZH")
    subprocess.run([zorvi_lha, "a", archive, src + "/"] + sorted(entries), check=True, capture_output=True)
    if mode == "unpack":
        os.makedirs(os.path.join(home, "OUT"))
        os.makedirs(os.path.join(root, "config", "zorvi"))
        with open(os.path.join(root, "config", "zorvi", "zorvi.ini"), "w") as f:
            f.write("[Zorvi]\nDropUnpk=1\nExtDirReq=0\nEXTdir=C:\\OUT\n")
    trace = os.path.join(root, "trace.txt")
    env = {"ZORVI_DRIVER": "x11", "HOME": home, "XDG_CONFIG_HOME": os.path.join(root, "config"),
           "TEMP": work, "TMP": work, "ZORVI_TRACE": trace}
    desk.start([zorvi, archive], env, out=open(os.path.join(root, "zorvi-err.txt"), "w"))
    main = desk.window_of("zorvi")
    if not main:
        print("FAIL: the main window did not appear")
        return 1
    time.sleep(1.0)
    mx, my, mw, mh = desk.geometry(main)
    list_point = (mx + mw // 3, my + 60)  # the first rows of the list
    peer_log = os.path.join(root, "peer.txt")
    peer_out = open(peer_log, "w")
    dropped = os.path.join(home, "NEW.TXT")
    with open(dropped, "wb") as f:
        f.write(b"new file\n")
    if mode == "unpack":
        with open(os.path.join(src, "gamma.txt"), "wb") as f:
            f.write(b"gamma bytes\n")
        dropped = os.path.join(home, "B.LZH")
        subprocess.run([zorvi_lha, "a", dropped, src + "/", "gamma.txt"], check=True, capture_output=True)
    if mode == "out":
        return drag_out(desk, root, archive, entries, list_point, trace, peer_log, peer_out)
    desk.start([PEER_PYTHON, os.path.join(HERE, "gtk_dnd_peer.py"), "source", "700", "500", dropped], out=peer_out)
    if not wait_for_line(peer_log, "ready"):
        print("FAIL: the GTK program did not start:\n" + read(peer_log))
        return 1
    time.sleep(0.5)
    peer = desk.window_of("gtk_dnd_peer.py") or desk.window_of("peer")
    px, py, pw, ph = desk.geometry(peer) if peer else (700, 500, 200, 150)
    peer_point = (px + pw // 2, py + ph // 2)
    if mode == "unpack":
        desk.drag(peer_point, list_point)
        out = os.path.join(home, "OUT")
        for _ in range(50):
            names = {n.lower(): n for n in os.listdir(out)}
            if "gamma.txt" in names:
                data = open(os.path.join(out, names["gamma.txt"]), "rb").read()
                if data == b"gamma bytes\n":
                    return 0
            time.sleep(0.2)
        print("FAIL: the dropped archive was not extracted into C:\\OUT: " + str(os.listdir(out)))
        print(read(trace))
        return 1
    if mode == "in":
        desk.drag(peer_point, list_point)
        ok = wait_for_line(trace, "xdnd drop 1")
        finished = wait_for_line(peer_log, "end", 5)
        print(read(trace))
        print(read(peer_log))
        if not ok:
            print("FAIL: the drop did not reach the program")
            return 1
        if "end FAILED" in read(peer_log) or not finished:
            print("FAIL: the GTK source was not told the drop was taken")
            return 1
        # The program adds the dropped file to the archive.
        listing = ""
        for _ in range(50):
            listing = subprocess.run([zorvi_lha, "l", archive], capture_output=True, text=True).stdout
            if "NEW.TXT" in listing.upper():
                break
            time.sleep(0.2)
        if "NEW.TXT" not in listing.upper():
            print("FAIL: the dropped file is not in the archive:\n" + listing)
            print(read(trace))
            print(read(os.path.join(root, "zorvi-err.txt"))[-3000:])
            return 1
        return 0
    return 1


def lhasa_bytes(root, archive, name):
    """The entry as lhasa extracts it, None when lhasa is not installed."""
    if not shutil.which("lhasa"):
        return None
    out = os.path.join(root, "lhasa")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["lhasa", "xqfw=" + out, archive, name], capture_output=True)
    path = os.path.join(out, name)
    return open(path, "rb").read() if os.path.exists(path) else b"(lhasa extracted nothing)"


def drag_out(desk, root, archive, entries, list_point, trace, peer_log, peer_out):
    desk.start([PEER_PYTHON, os.path.join(HERE, "gtk_dnd_peer.py"), "target", "700", "500"], out=peer_out)
    if not wait_for_line(peer_log, "ready"):
        print("FAIL: the GTK program did not start:\n" + read(peer_log))
        return 1
    time.sleep(0.5)
    peer = desk.window_of("gtk_dnd_peer.py") or desk.window_of("peer")
    px, py, pw, ph = desk.geometry(peer) if peer else (700, 500, 200, 150)
    desk.drag(list_point, (px + pw // 2, py + ph // 2))
    received = wait_for_line(peer_log, "received", 15)
    print(read(trace))
    print(read(peer_log))
    if not received:
        print("FAIL: the GTK target received no drop")
        return 1
    uris = [line[4:] for line in read(peer_log).splitlines() if line.startswith("uri ")]
    if len(uris) != 1 or not uris[0].startswith("file:///"):
        print("FAIL: the target should get one file URI: " + repr(uris))
        return 1
    path = urllib.parse.unquote(urllib.parse.urlparse(uris[0]).path)
    name = os.path.basename(path).lower()
    if name not in entries or not os.path.isfile(path):
        print("FAIL: the URI names no extracted entry: " + path)
        return 1
    data = open(path, "rb").read()
    if data != entries[name]:
        print("FAIL: %s holds %r, not the entry's bytes" % (path, data))
        return 1
    lhasa = lhasa_bytes(root, archive, name)
    if lhasa is not None and lhasa != data:
        print("FAIL: lhasa extracts %r, the dropped file holds %r" % (lhasa, data))
        return 1
    if not wait_for_line(trace, "xdnd out finished", 5):
        print("FAIL: the target's XdndFinished was not seen")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
