#!/usr/bin/env python3
"""A small GTK 3 program that takes part in drag and drop as another
toolkit's program does, for the desktop tests.

  gtk_dnd_peer.py source X Y FILE...  a window at (X, Y) that offers FILEs as
                                      text/uri-list when dragged from
  gtk_dnd_peer.py target X Y          a window at (X, Y) that takes dropped
                                      text/uri-list and prints each URI
  gtk_dnd_peer.py gnome X Y           a target that takes only
                                      x-special/gnome-copied-files and
                                      prints "data REPR" of what it got
  gtk_dnd_peer.py text X Y TYPE TEXT  a source that offers TEXT as TYPE only

Each prints "ready" once its window is shown, "uri URI" for what it
received, and "end OK" or "end FAILED" when a drag from it ended.
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def say(text):
    print(text, flush=True)


def main():
    mode, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    files = sys.argv[4:]
    if mode == "text":
        offered, text = files
    window = Gtk.Window(title="peer " + mode)
    window.set_default_size(200, 150)
    window.move(x, y)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label=mode))
    window.add(area)
    targets = [Gtk.TargetEntry.new("text/uri-list", 0, 0)]
    if mode == "gnome":
        targets = [Gtk.TargetEntry.new("x-special/gnome-copied-files", 0, 0)]
    if mode == "text":
        targets = [Gtk.TargetEntry.new(offered, 0, 0)]
    if mode in ("source", "text"):
        # Shift and Ctrl choose move or copy as in a file manager.
        area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets,
                             Gdk.DragAction.COPY | Gdk.DragAction.MOVE)

        def get(widget, context, data, info, time):
            if mode == "text":
                data.set(Gdk.Atom.intern(offered, False), 8, text.encode())
            else:
                data.set_uris([GLib.filename_to_uri(f, None) for f in files])

        def end(widget, context):
            say("end")

        def failed(widget, context, result):
            say("end FAILED")
            return False

        area.connect("drag-data-get", get)
        area.connect("drag-end", end)
        area.connect("drag-failed", failed)
    else:
        area.drag_dest_set(Gtk.DestDefaults.ALL, targets, Gdk.DragAction.COPY)

        def received(widget, context, x, y, data, info, time):
            if mode == "gnome":
                say("data %r" % data.get_data())
            else:
                for uri in data.get_uris():
                    say("uri " + uri)
            say("received")

        area.connect("drag-data-received", received)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *a: say("ready"))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
