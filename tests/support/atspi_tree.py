"""A program's accessibility tree as a screen reader sees it over AT-SPI, for
the real-window tests: its showing windows, a node found by a test, an action
done as a screen reader does it. Failures end the test with its name."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

_test = "atspi"
_pid = 0


def start(test, pid):
    """Names the test (its messages' prefix) and the program's process."""
    global _test, _pid
    _test, _pid = test, pid


def say(text):
    print(_test + ": " + text, flush=True)


def fail(text):
    print(_test + ": " + text, file=sys.stderr, flush=True)
    sys.exit(1)


def wait_for(what, probe, secs=10.0):
    deadline = time.monotonic() + secs
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes while we walk it
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def window(title):
    """The program's showing window of that title, or None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != _pid:
            continue
        for j in range(app.get_child_count()):
            w = app.get_child_at_index(j)
            if w is not None and w.get_name() == title and \
                    w.get_state_set().contains(Atspi.StateType.SHOWING):
                return w
    return None


def find(node, test):
    """The first node at or below `node` for which `test` holds, or None."""
    if node is None:
        return None
    if test(node):
        return node
    for i in range(node.get_child_count()):
        hit = find(node.get_child_at_index(i), test)
        if hit is not None:
            return hit
    return None


def named(name, role):
    return lambda n: n.get_name() == name and n.get_role_name() == role


def described(text):
    return lambda n: n.get_description() == text


def checked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def act(node, wanted):
    """Does the node's action of that name, as a screen reader would."""
    names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    for i, n in enumerate(names):
        if n.lower() == wanted.lower():
            node.do_action(i)
            return
    fail("%r (%s) offers no %s action, only %r" % (node.get_name(), node.get_role_name(), wanted, names))
