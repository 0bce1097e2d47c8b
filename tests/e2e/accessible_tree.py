# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a running program as a screen reader does, through the accessibility bus.

Usage:
  accessible_tree.py dump APPLICATION [SECONDS]
      Waits up to SECONDS (default 10) for the application, then prints its accessible objects depth
      first, one a line: indentation, role, name and description, separated by " | ". The role is
      the one AT-SPI defines, by its constant ("push-button", "link"), not by the name that a version
      of the library gives it for display ("push button" or "button").
  accessible_tree.py press APPLICATION NAME
      Carries out the press action (or else the first action) of the object named NAME: a push
      button or a link.
  accessible_tree.py text APPLICATION NAME
      Prints the whole text of the text object named NAME.
  accessible_tree.py view APPLICATION NAME
      Prints, for the text object named NAME, the caret's offset, the number of characters, and 1
      when its first character is shown inside it (else 0), separated by spaces.
  accessible_tree.py text-events APPLICATION NAME COMMAND...
      Runs COMMAND, then prints how many changes of text and of caret (object:text-changed,
      object:text-caret-moved) the text object named NAME told until a second after it ended.
  accessible_tree.py menu APPLICATION COMMAND...
      Runs COMMAND (which should open a menu of the application and move to its first entry), then
      prints the entries of the menu that a screen reader is taken into, one a line: its name, a tab,
      and "enabled" or "disabled". Menus are not in the application's tree: they are met by following
      the focus, as a screen reader does.
Exits with 1 when the application or the object is not found.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib


def find_application(name, seconds):
    deadline = time.monotonic() + seconds
    while True:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name and application.childCount > 0:
                return application
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


# The push button's constant, 43 in AT-SPI's enumeration: the libatspi of Debian 12 nicknames it
# "push-button", that of Debian 13 "button". Both are told as "push-button".
PUSH_BUTTON = 43


def role_of(node):
    role = int(node.getRole())
    return "push-button" if role == PUSH_BUTTON else Atspi.Role(role).value_nick


def walk(node, depth=0):
    yield depth, node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def find(application, role, name):
    for _, node in walk(application):
        if node.getRole() == role and node.name == name:
            return node
    return None


def menu_entries(application_name, command):
    """The entries of the menu whose entry first takes the focus after `command` runs."""
    found = []

    def on_focus(event):
        source = event.source
        if found or not event.detail1 or source is None:
            return
        if source.getRole() not in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM):
            return
        if source.getApplication().name != application_name:
            return
        found.extend((child.name, child.getState().contains(pyatspi.STATE_ENABLED))
                     for child in source.parent
                     if child is not None and child.getRole() != pyatspi.ROLE_SEPARATOR)
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(200, lambda: subprocess.run(command, check=True) and False)
    GLib.timeout_add(15000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    return found


def text_events(application_name, name, command):
    """How many text and caret changes the text object `name` tells while `command` runs."""
    count = 0

    def on_event(event):
        nonlocal count
        source = event.source
        try:
            if (source is not None and source.getRole() == pyatspi.ROLE_TEXT and source.name == name
                    and source.getApplication().name == application_name):
                count += 1
        except GLib.Error:
            pass

    for kind in ("object:text-changed", "object:text-caret-moved"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    GLib.timeout_add(200, lambda: subprocess.run(command, check=True) and False)
    GLib.timeout_add(1500, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    return count


def main():
    command, application_name = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if command == "dump" and len(sys.argv) > 3 else 10.0
    application = find_application(application_name, seconds)
    if application is None:
        print(f"no application {application_name}", file=sys.stderr)
        return 1
    if command == "dump":
        for depth, node in walk(application):
            print("  " * depth + " | ".join([role_of(node), node.name or "", node.description or ""]))
        return 0
    if command == "text-events":
        print(text_events(application_name, sys.argv[3], sys.argv[4:]))
        return 0
    if command == "menu":
        entries = menu_entries(application_name, sys.argv[3:])
        for name, enabled in entries:
            print(f"{name}\t{'enabled' if enabled else 'disabled'}")
        return 0 if entries else 1
    name = sys.argv[3]
    if command == "press":
        target = (find(application, pyatspi.ROLE_PUSH_BUTTON, name)
                  or find(application, pyatspi.ROLE_LINK, name))
        if target is None:
            print(f"no button or link {name}", file=sys.stderr)
            return 1
        action = target.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press") if "Press" in names else 0)
        return 0
    if command in ("text", "view"):
        box = find(application, pyatspi.ROLE_TEXT, name)
        if box is None:
            print(f"no text {name}", file=sys.stderr)
            return 1
        text = box.queryText()
        if command == "text":
            print(text.getText(0, text.characterCount))
            return 0
        box_extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        _, y, _, height = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        shown = box_extents.y <= y and y + height <= box_extents.y + box_extents.height
        print(text.caretOffset, text.characterCount, 1 if shown else 0)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
