#!/usr/bin/python3
"""Finds the program's controls over AT-SPI by their accessible names, as a screen reader does,
so that check-window can drive them with the keyboard instead of pointer positions.

Usage: ui-drive.py PID COMMAND ARGS...
  focus NAME [ROLE]     gives the keyboard focus to the showing control called NAME, as a screen
                        reader's "focus" command does, and waits until it has it
  tab-to NAME [ROLE]    presses Tab until the control called NAME has the focus (for tables and
                        lists, which take no focus over AT-SPI)
  action NAME ACTION [ROLE]
                        runs the named action of the control (menus take no keyboard focus)
  wait NAME [ROLE]      waits until a control called NAME is showing
  gone NAME [ROLE]      waits until no control called NAME is showing
  text NAME TEXT [ROLE] waits until the control called NAME shows TEXT
  selected NAME ROLE [ITEM]
                        waits until ITEM (or any item) is selected in the control called NAME
  dump                  prints the program's tree (names, roles, states), for writing a step

NAME "*" matches any name (a combo box is named by its current text). ROLE is the AT-SPI role name ("push button", "table", "page tab list"...). Keys go to the X
server through xdotool. A wait lasts at most VORLIX_UI_WAIT seconds (default 30). Exit status 0
on success, 1 with one line on standard error otherwise.
"""

import os
import subprocess
import sys
import time

import pyatspi

LIMIT = float(os.environ.get("VORLIX_UI_WAIT", "30"))
# The longest Tab walk to a control: more than the window has controls on one page.
MOST_TABS = 60
# Roles whose "focused" state does not say where the keyboard focus is: an item view's current
# item and a tab bar's current tab keep it while the focus is elsewhere, and containers share it.
NOT_FOCUS = ("page tab", "table cell", "list item", "panel", "filler")


def fail(message):
    print("ui-drive: " + message, file=sys.stderr)
    sys.exit(1)


def label(name, role):
    return '"%s"%s' % (name, " (%s)" % role if role else "")


class Program:
    def __init__(self, pid):
        self.pid = pid

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def find(self, name, role=None):
        """The first showing object called name (with that role), or None."""
        app = self.application()
        queue = [app] if app is not None else []
        while queue:
            acc = queue.pop(0)
            if acc is None:
                continue
            try:
                if (name == "*" or acc.name == name) and (not role or acc.getRoleName() == role) \
                        and acc.getState().contains(pyatspi.STATE_SHOWING):
                    return acc
                queue.extend(acc.getChildAtIndex(i) for i in range(acc.childCount))
            except Exception:
                # An object that went away while it was read.
                continue
        return None

    def focused(self):
        """Name, role and place of the object that has the focus, or None."""
        app = self.application()
        queue = [(app, ())] if app is not None else []
        while queue:
            acc, place = queue.pop(0)
            if acc is None:
                continue
            try:
                if acc.getState().contains(pyatspi.STATE_FOCUSED) and acc.getRoleName() not in NOT_FOCUS:
                    return (acc.name, acc.getRoleName(), place)
                queue.extend((acc.getChildAtIndex(i), place + (i,)) for i in range(acc.childCount))
            except Exception:
                continue
        return None

    def has_state(self, name, role, state):
        acc = self.find(name, role)
        try:
            return acc is not None and acc.getState().contains(state)
        except Exception:
            return False


def poll(check, what):
    """Calls check until it returns something true; fails with what after the limit."""
    deadline = time.monotonic() + LIMIT
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            fail(what)
        time.sleep(0.1)


def press(key):
    subprocess.run(["xdotool", "key", key], check=True)


def focus(program, name, role=None):
    acc = poll(lambda: program.find(name, role), "no showing control " + label(name, role))
    if not acc.queryComponent().grabFocus():
        fail("the control %s takes no keyboard focus" % label(name, role))
    poll(lambda: program.has_state(name, role, pyatspi.STATE_FOCUSED),
         "the control %s did not get the focus" % label(name, role))


def tab_to(program, name, role=None):
    poll(lambda: program.find(name, role), "no showing control " + label(name, role))
    for _ in range(MOST_TABS):
        before = program.focused()
        if before is not None and name in ("*", before[0]) and role in (None, before[1]):
            return
        press("Tab")
        # The next key waits until the program has moved the focus.
        poll(lambda: program.focused() != before, "Tab did not move the focus on from %s" % (before,))
    fail("Tab never reached %s" % label(name, role))


def action(program, name, wanted, role=None):
    acc = poll(lambda: program.find(name, role), "no showing control " + label(name, role))
    actions = acc.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if wanted not in names:
        fail("the control %s has no action '%s' (it has: %s)" % (label(name, role), wanted, ", ".join(names)))
    actions.doAction(names.index(wanted))


def wait(program, name, role=None):
    poll(lambda: program.find(name, role), "no showing control " + label(name, role))


def gone(program, name, role=None):
    poll(lambda: program.find(name, role) is None, "the control %s is still showing" % label(name, role))


def shown_text(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return acc.name


def text(program, name, wanted, role=None):
    def check():
        acc = program.find(name, role)
        return acc is not None and shown_text(acc) == wanted

    poll(check, "the control %s does not show '%s'" % (label(name, role), wanted))


def selected(program, name, role, item=None):
    def check():
        acc = program.find(name, role)
        if acc is None:
            return False
        try:
            children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
            return any(child is not None and (item is None or child.name == item)
                       and child.getState().contains(pyatspi.STATE_SELECTED) for child in children)
        except Exception:
            return False

    poll(check, "%s selected in %s" % ('"%s" is not' % item if item else "nothing is", label(name, role)))


def dump(program):
    def show(acc, depth):
        state = acc.getState()
        marks = [mark for mark, key in (("showing", pyatspi.STATE_SHOWING), ("focusable", pyatspi.STATE_FOCUSABLE),
                                        ("focused", pyatspi.STATE_FOCUSED), ("selected", pyatspi.STATE_SELECTED))
                 if state.contains(key)]
        print("%s%r [%s] %s" % ("  " * depth, acc.name, acc.getRoleName(), " ".join(marks)))
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                show(child, depth + 1)

    show(program.application(), 0)


def main():
    if len(sys.argv) < 3:
        fail("usage: ui-drive.py PID COMMAND ARGS...")
    program = Program(int(sys.argv[1]))
    command, args = sys.argv[2], sys.argv[3:]
    commands = {
        "focus": (focus, 1, 2),
        "tab-to": (tab_to, 1, 2),
        "action": (action, 2, 3),
        "wait": (wait, 1, 2),
        "gone": (gone, 1, 2),
        "text": (text, 2, 3),
        "selected": (selected, 2, 3),
        "dump": (dump, 0, 0),
    }
    if command not in commands:
        fail("unknown command '%s'" % command)
    run, least, most = commands[command]
    if not least <= len(args) <= most:
        fail("wrong number of words after '%s'" % command)
    poll(program.application, "the program did not appear on the accessibility bus")
    run(program, *args)


if __name__ == "__main__":
    main()
