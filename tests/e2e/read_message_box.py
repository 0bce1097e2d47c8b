# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a program's message box as a screen reader does, through the accessibility bus.

Usage: read_message_box.py APPLICATION [SECONDS]
Waits up to SECONDS (default 10) for a dialog or alert of the application APPLICATION, prints its
title on the first line and each text it shows on the lines after, then presses its OK button and
waits until the box is gone, so that the next click reaches the window again.
Exits with 1 when no such box appears, or when it stays after its OK button was pressed.
"""
import sys
import time

import pyatspi

BOX_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)


def find_box(application_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None or application.name != application_name:
            continue
        for window in application:
            if window is not None and window.getRole() in BOX_ROLES:
                return window
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def main():
    application_name = sys.argv[1]
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 10.0)
    box = None
    while box is None and time.monotonic() < deadline:
        box = find_box(application_name)
        if box is None:
            time.sleep(0.1)
    if box is None:
        print("no message box", file=sys.stderr)
        return 1
    print(box.name)
    ok = None
    for node in descendants(box):
        role = node.getRole()
        if role == pyatspi.ROLE_LABEL and node.name:
            print(node.name)
        elif role == pyatspi.ROLE_PUSH_BUTTON and node.name.replace("&", "") == "OK":
            ok = node
    if ok is not None:
        ok.queryAction().doAction(0)
        closing = time.monotonic() + 10.0
        while find_box(application_name) is not None:
            if time.monotonic() > closing:
                print("the message box stayed after OK", file=sys.stderr)
                return 1
            time.sleep(0.05)
    return 0


if __name__ == "__main__":
    sys.exit(main())
