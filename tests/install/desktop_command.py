# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, one per line, the command that a desktop runs for an entry: the Exec key read and split
by GLib as GNOME's menus do (the entry has no field codes to expand). Usage: desktop_command.py ENTRY"""
import sys

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

entry = GLib.KeyFile()
entry.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
ok, argv = GLib.shell_parse_argv(entry.get_string("Desktop Entry", "Exec"))
for argument in argv:
    print(argument)
