# The line a terminal's caret stands on, as its accessibility tree over AT-SPI gives it to a
# screen reader: the text of the line of the first terminal of the application named.
#   /usr/bin/python3 terminal_caret.py APPLICATION
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def terminal_in(node):
    if node.get_role() == Atspi.Role.TERMINAL:
        return node
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        found = child and terminal_in(child)
        if found:
            return found
    return None


desktop = Atspi.get_desktop(0)
for index in range(desktop.get_child_count()):
    application = desktop.get_child_at_index(index)
    if application and application.get_name() == sys.argv[1]:
        terminal = terminal_in(application)
        if terminal:
            caret = Atspi.Text.get_caret_offset(terminal)
            line = Atspi.Text.get_string_at_offset(terminal, caret, Atspi.TextGranularity.LINE)
            print(line.content.rstrip("\n"))
            sys.exit(0)
sys.exit("no terminal of " + sys.argv[1])
