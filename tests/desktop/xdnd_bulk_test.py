#!/usr/bin/env python3
"""A large drag out of the program's real X11 window onto a GTK 3 program
(python3-gi) on a private Xvfb server, driven by xdotool as a person would:
every row selected (a click, then Home and Shift+End) and dragged onto the
GTK program as a drop target.

  big   300 entries, some 52 MB: the target must report 300 file:// URIs,
        one for each entry;
  long  510 entries (the most a drag takes) with names of 56 kanji, whose
        text/uri-list (some 285 KB) is larger than the core protocol's
        largest request (256 KB).

Each file must hold the entry's bytes, as lhasa extracts them (when lhasa
is installed); all entries go through one extraction over the response
file, and the files are gone once the program has been closed.

Usage: xdnd_bulk_test.py big|long ZORVI ZORVI_LHA. Exits 77 (skipped) with a
reason when Xvfb, xdotool or GTK for python is missing.
"""
import os
import random
import shutil
import subprocess
import sys
import time
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from xdnd_test import HERE, desktop_main, read, wait_for_line

# None has a second byte in "A"-"Z", which lhasa would lower-case.
KANJI = "漢字仮名交文書類項目長名試験資料整理番号"


def entries_of(mode):
    """The entries of the mode's archive: stored name -> bytes."""
    rng = random.Random(300)
    entries = {}
    if mode == "big":
        # Pseudo-random bytes below 0x80: they compress to about seven eighths.
        for i in range(300):
            entries["D%d/E%03d.BIN" % (i // 100, i)] = bytes(b & 0x7F for b in rng.randbytes(200000))
    else:
        for i in range(510):
            name = "".join(KANJI[(i + j) % len(KANJI)] for j in range(56)) + "%03d.TXT" % i
            entries[name] = rng.randbytes(100)
    return entries


def make_archive(root, zorvi_lha, entries):
    """The archive of the entries, stored with their directories."""
    src = os.path.join(root, "src")
    for name, data in entries.items():
        os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(src, name), "wb") as f:
            f.write(data)
    archive = os.path.join(root, "home", "BULK.LZH")
    subprocess.run([zorvi_lha, "a", archive, src + "/"] + sorted(entries), check=True,
                   stdout=subprocess.DEVNULL)
    shutil.rmtree(src)
    return archive


def lhasa_files(root, archive):
    """What lhasa extracts from the archive, by lower-cased file name; None
    when lhasa is not installed. lhasa writes the stored Shift-JIS names as
    they are."""
    if not shutil.which("lhasa"):
        return None
    out = os.path.join(root, "lhasa")
    os.makedirs(out)
    subprocess.run(["lhasa", "xqfw=" + out, archive], capture_output=True)
    found = {}
    for top, _, names in os.walk(out):
        for name in names:
            raw = os.fsencode(name)
            try:
                text = raw.decode("utf-8")
            except UnicodeDecodeError:
                text = raw.decode("cp932", errors="replace")
            with open(os.path.join(top, name), "rb") as f:
                found[text.lower()] = f.read()
    return found


def fail(why, *logs):
    print("FAIL: " + why)
    for log in logs:
        print(log[-6000:])
    return 1


def main():
    return desktop_main(("big", "long"), "zorvi-xdnd-bulk-", run)


def run(mode, desk, root, zorvi, zorvi_lha, peer_python):
    home, work, config = (os.path.join(root, d) for d in ("home", "work", "config/zorvi"))
    for d in (home, work, config):
        os.makedirs(d)
    entries = entries_of(mode)
    count = len(entries)
    archive = make_archive(root, zorvi_lha, entries)
    if mode == "big" and os.path.getsize(archive) < 50000000:
        return fail("the archive holds only %d bytes" % os.path.getsize(archive))
    # A listing of so many entries needs more than the default list buffer.
    with open(os.path.join(config, "zorvi.ini"), "w") as f:
        f.write("[Zorvi]\nSort=0\nList_size=200000\n")
    trace = os.path.join(root, "trace.txt")
    env = {"ZORVI_DRIVER": "x11", "HOME": home, "XDG_CONFIG_HOME": os.path.join(root, "config"),
           "TEMP": work, "TMP": work, "ZORVI_TRACE": trace}
    program = desk.start([zorvi, archive], env, out=open(os.path.join(root, "zorvi-err.txt"), "w"))
    main_window = desk.window_of("zorvi")
    if not main_window:
        return fail("the main window did not appear")
    peer_log = os.path.join(root, "peer.txt")
    desk.start([peer_python, os.path.join(HERE, "gtk_dnd_peer.py"), "target", "700", "500"],
               out=open(peer_log, "w"))
    if not wait_for_line(peer_log, "ready"):
        return fail("the GTK program did not start", read(peer_log))
    time.sleep(1.0)
    mx, my, mw, mh = desk.geometry(main_window)
    list_point = (mx + mw // 3, my + 60)
    # Every row: a click on one, Home, then Shift+End (the keys go to the
    # window under the pointer).
    desk.xdotool("mousemove", *list_point)
    desk.xdotool("click", "1")
    time.sleep(0.3)
    desk.xdotool("key", "Home")
    desk.xdotool("key", "shift+End")
    time.sleep(0.5)
    peer = desk.window_of("gtk_dnd_peer.py") or desk.window_of("peer")
    px, py, pw, ph = desk.geometry(peer) if peer else (700, 500, 200, 150)
    started = time.monotonic()
    desk.drag(list_point, (px + pw // 2, py + ph // 2))
    if not wait_for_line(peer_log, "received", 90):
        return fail("the GTK target received no drop", read(trace), read(peer_log))
    print("dropped %.1f s after the drag began" % (time.monotonic() - started))
    if not wait_for_line(trace, "xdnd out finished", 10):
        return fail("the target's XdndFinished was not seen", read(trace))
    if "drop out %d taken" % count not in read(trace):
        return fail("the driver did not hand on %d files" % count, read(trace))

    uris = [line[4:] for line in read(peer_log).splitlines() if line.startswith("uri ")]
    if len(uris) != count:
        return fail("the target got %d URIs, not %d" % (len(uris), count), read(peer_log))
    print("the target got %d URIs in %d bytes" % (count, sum(len(u) + 2 for u in uris)))
    wanted = {os.path.basename(name).lower(): data for name, data in entries.items()}
    peer_bytes = lhasa_files(root, archive)
    seen = set()
    for uri in uris:
        if not uri.startswith("file:///"):
            return fail("not a file URI: " + uri)
        path = urllib.parse.unquote(urllib.parse.urlparse(uri).path)
        name = os.path.basename(path).lower()
        if os.path.dirname(path) != work or name not in wanted or name in seen:
            return fail("the URI names no extracted entry of its own: " + path)
        seen.add(name)
        with open(path, "rb") as f:
            data = f.read()
        if data != wanted[name]:
            return fail("%s does not hold the entry's bytes" % path)
        if peer_bytes is not None and peer_bytes.get(name) != data:
            return fail("lhasa extracts other bytes for " + name)
    # One extraction named all entries through the response file.
    with open(os.path.join(work, "~zorvi.tmp"), "rb") as f:
        lines = f.read().decode("cp932").splitlines()
    if sorted(line.split("\\")[-1].lower() for line in lines) != sorted(wanted):
        return fail("the response file does not name the %d entries: %r" % (count, lines[:5]))
    if "box " in read(trace):
        return fail("the program reported a problem", read(trace))

    # Closed by the system menu's Close (Alt+F4): the dragged files go.
    desk.xdotool("mousemove", mx + mw // 2, my + mh // 2)
    desk.xdotool("key", "alt+F4")
    try:
        program.wait(30)
    except subprocess.TimeoutExpired:
        return fail("the program did not end on Alt+F4", read(trace))
    left = [n for n in os.listdir(work) if n.lower() in wanted]
    if left:
        return fail("%d dragged files stayed in the work directory: %r" % (len(left), left[:5]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
