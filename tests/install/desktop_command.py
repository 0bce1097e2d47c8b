"""Prints, one per line, the command that a desktop runs for an entry: the Exec key read and split by
GLib, as GNOME's menus do. Usage: desktop_command.py ENTRY.desktop"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if entry is None:
    sys.exit("not a desktop entry: " + sys.argv[1])
ok, argv = GLib.shell_parse_argv(entry.get_commandline())
for argument in argv:
    print(argument)
