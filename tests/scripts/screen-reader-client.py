#!/usr/bin/python3
"""A screen-reader-like AT-SPI client for check-screen-reader.

Asks for every kind of event, as a screen reader does, and on each reads the object that sent
it (name, role, states, description, children, parent) and any child it names; every 200 ms it
also reads the program's whole tree, as a screen reader does on a change of view. Writes the
number of whole readings done so far to the file "tree-reads", so that the driver can wait
until each change has been read.

Usage: screen-reader-client.py PID LIMIT_SECONDS
Runs until the file "stop" appears (exit status 0), the program ends (1) or the limit passes (1).
"""

import os
import sys
import time

import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
deadline = time.monotonic() + float(sys.argv[2])

outcome = {"status": None, "message": ""}
events_read = [0]
tree_reads = [0]


def finish(status, message):
    if outcome["status"] is None:
        outcome["status"] = status
        outcome["message"] = message
    pyatspi.Registry.stop()


def alive():
    try:
        # A crashed child that the shell has not reaped yet is a zombie.
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(") ", 1)[1][0] != "Z"
    except OSError:
        return False


def read_object(acc):
    """Reads an object the way a screen reader does when it hears from it."""
    if acc is None:
        return
    try:
        acc.name
        acc.getRoleName()
        acc.getState().getStates()
        acc.description
        acc.getIndexInParent()
        acc.getAttributes()
        acc.getRelationSet()
        acc.get_interfaces()
        acc.getApplication()
        for i in range(min(acc.childCount, 50)):
            child = acc.getChildAtIndex(i)
            if child is not None:
                child.name
                child.getRoleName()
        acc.parent
    except Exception:
        # An object that went away between the event and the read: the next event tells more.
        pass


def read_tree(root):
    queue = [root]
    while queue:
        acc = queue.pop(0)
        read_object(acc)
        try:
            queue.extend(acc.getChildAtIndex(i) for i in range(acc.childCount))
        except Exception:
            continue


def on_event(event):
    events_read[0] += 1
    read_object(event.source)
    if isinstance(event.any_data, pyatspi.Accessible):
        read_object(event.any_data)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def tick():
    if outcome["status"] is not None:
        return False
    if not alive():
        finish(1, "vorlix ended (crashed) while being read, after %d events read" % events_read[0])
        return False
    if os.path.exists("stop"):
        finish(0, "%d events and %d whole readings" % (events_read[0], tree_reads[0]))
        return False
    if time.monotonic() > deadline:
        finish(1, "the driver did not finish in time (%d events read)" % events_read[0])
        return False
    app = application()
    if app is not None:
        read_tree(app)
        tree_reads[0] += 1
    with open("tree-reads.tmp", "w") as out:
        out.write("%d\n" % tree_reads[0])
    os.replace("tree-reads.tmp", "tree-reads")
    return True


def main():
    # Every kind of event: the program only sends the kinds some client asked for.
    pyatspi.Registry.registerEventListener(on_event, "object", "window", "focus", "document")
    GLib.timeout_add(200, tick)
    pyatspi.Registry.start()
    if outcome["status"] is None:
        outcome["status"] = 1
        outcome["message"] = "the event loop ended early"
    if outcome["status"] == 0:
        print("client: " + outcome["message"])
    else:
        print("FAIL: " + outcome["message"], file=sys.stderr)
    sys.exit(outcome["status"])


if __name__ == "__main__":
    main()
