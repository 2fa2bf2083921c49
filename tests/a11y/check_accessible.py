#!/usr/bin/python3
"""Reads Velmora as a screen reader does: the real program on a virtual X
display, its windows read through the AT-SPI bus. Every control of the
browser, results and advanced search windows must have a name and the right
role. Exits 77 (skipped) when the display or the bus cannot be had.

usage: check_accessible.py <velmora executable>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 15  # seconds to wait for a window or the bus

BROWSER = "《中国图书馆分类法》（第四版）"
RESULTS = "分类号查询结果"
ADVANCED = "高级检索"

# What a user works with; each must carry a name. Containers and cells are not
# controls (the tables' rows are checked through their table interface).
CONTROL_ROLES = {"push button", "combo box", "entry", "text", "password text", "tree", "tree table", "table",
                 "list", "list box", "progress bar", "label", "check box", "radio button", "spin button"}

# Per window: the names that must be there and the roles each may have.
EXPECTED = {
    BROWSER: {
        "检索内容": {"entry", "text"},
        "检索途径": {"combo box"},
        "匹配方式": {"combo box"},
        "分类树": {"tree", "tree table"},
        "类目表": {"table"},
        "类目内容": {"text", "entry"},
        "定位进度": {"progress bar"},
        "定位目录树": {"push button"},
        "检索(F)": {"push button"},
        "高级检索": {"push button"},
        "退出(Q)": {"push button"},
        "检索内容：": {"label"},
        "检索途径：": {"label"},
        "匹配方式：": {"label"},
    },
    RESULTS: {
        "检索结果": {"table"},
        "退出(Q)": {"push button"},
        "返回(R)": {"push button"},
        "共有记录数：": {"label"},
    },
    ADVANCED: {
        **{f"第{r}行检索途径": {"combo box"} for r in (1, 2, 3)},
        **{f"第{r}行匹配方式": {"combo box"} for r in (1, 2, 3)},
        **{f"第{r}行检索内容": {"entry", "text"} for r in (1, 2, 3)},
        **{f"第{r}行逻辑关系": {"combo box"} for r in (2, 3)},
        "开始检索(S)": {"push button"},
        "重置条件(R)": {"push button"},
        "退出(E)": {"push button"},
    },
}
# Views whose rows a screen reader must be able to reach.
WITH_ROWS = {BROWSER: ["分类树"], RESULTS: ["检索结果"]}


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


def outer(exe):
    """Starts a private session bus and runs the check inside it."""
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if not os.path.exists(launcher()):
        skip("at-spi2-core (at-spi-bus-launcher) is not installed")
    try:
        import pyatspi  # noqa: F401  (only whether it is there)
    except ImportError:
        skip("python3-pyatspi is not installed")
    env = dict(os.environ)
    for var in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(var, None)
    r = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner", exe],
                       env=env, timeout=120)
    sys.exit(r.returncode)


def launcher():
    return "/usr/libexec/at-spi-bus-launcher"


def bus_address():
    """The accessibility bus's address, once its launcher answers; "" when it never does."""
    if not shutil.which("dbus-send"):
        return "unknown"  # nothing to ask with: pyatspi finds out
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        if r.returncode == 0 and "unix:" in r.stdout:
            return r.stdout
        time.sleep(0.1)
    return ""


def start_display():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
        if number.endswith(b"\n"):
            break
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        skip("the virtual display did not start")
    return xvfb, ":" + number.decode().strip()


def wait_for(what, find):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    raise AssertionError("not found in time: " + what)


def walk(node, depth=0):
    """Every object below node, not descending into the rows of views."""
    yield node, depth
    if node.getRoleName() in ("tree", "tree table", "table", "list", "list box", "combo box", "menu bar"):
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def by_name(root, name, roles=None):
    for node, _ in walk(root):
        if node.name == name and (roles is None or node.getRoleName() in roles):
            return node
    return None


def window(app, title):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == title:
            return w
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click", "Trigger", "trigger"):
            action.doAction(i)
            return
    action.doAction(0)


def check_window(w, title, failures):
    seen = {}
    for node, _ in walk(w):
        role = node.getRoleName()
        if role not in CONTROL_ROLES:
            continue
        if not node.name.strip():
            failures.append(f"{title}: a {role} without a name")
        seen.setdefault(node.name, set()).add(role)
    for name, roles in EXPECTED[title].items():
        if name not in seen:
            failures.append(f"{title}: no control named {name!r}")
        elif not seen[name] & roles:
            failures.append(f"{title}: {name!r} is a {'/'.join(sorted(seen[name]))}, not a {'/'.join(sorted(roles))}")
    for name in WITH_ROWS.get(title, []):
        view = by_name(w, name)
        if view is None:
            continue
        try:
            rows = view.queryTable().nRows
        except NotImplementedError:
            rows = view.childCount
        if rows < 1:
            failures.append(f"{title}: {name!r} shows no rows to a screen reader")


def dump(w):
    return "\n".join("  " * d + f"[{n.getRoleName()}] {n.name!r}" for n, d in walk(w))


def inner(exe):
    xvfb, display = start_display()
    bus = subprocess.Popen([launcher(), "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    home = tempfile.mkdtemp(prefix="velmora-a11y-")
    program = None
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_RUNTIME_DIR=home, LC_ALL="C.UTF-8")
        os.environ.update(DISPLAY=display)
        if not bus_address():
            skip("the AT-SPI bus did not start (org.a11y.Bus gave no address)")
        try:
            import pyatspi
            desktop = wait_for("the accessibility bus", lambda: pyatspi.Registry.getDesktop(0))
        except Exception as e:  # the bus is not there: nothing to read through
            skip(f"the AT-SPI bus did not start ({e})")
        program = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

        def app():
            if program.poll() is not None:
                raise AssertionError("the program ended: " + program.stderr.read().decode(errors="replace"))
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.name.lower() == "velmora":
                    return a
            return None

        velmora = wait_for("Velmora on the bus", app)
        # F2, through the menu item a screen reader user activates.
        main = wait_for("the main window", lambda: velmora.getChildAtIndex(0) if velmora.childCount else None)
        item = wait_for("the menu item 中图法（四）", lambda: by_menu_item(main, "中图法（四）"))
        press(item)
        browser = wait_for("the browser window", lambda: window(velmora, BROWSER))

        by_name(browser, "检索内容").queryEditableText().setTextContents("TP3")
        press(wait_for("the search button", lambda: by_name(browser, "检索(F)", {"push button"})))
        results = wait_for("the results window", lambda: window(velmora, RESULTS))
        press(wait_for("the advanced search button", lambda: by_name(browser, "高级检索", {"push button"})))
        advanced = wait_for("the advanced search window", lambda: window(velmora, ADVANCED))

        failures = []
        for w, title in ((browser, BROWSER), (results, RESULTS), (advanced, ADVANCED)):
            check_window(w, title, failures)
        if failures:
            for w in (browser, results, advanced):
                print(dump(w))
            print("\n".join("FAIL: " + f for f in failures))
            return 1
        print("every control of the three windows has a name and its role")
        return 0
    finally:
        if program is not None:
            program.kill()
            program.wait()
        bus.terminate()
        xvfb.terminate()
        shutil.rmtree(home, ignore_errors=True)


def by_menu_item(root, text):
    """A menu item, also inside a menu that is not open."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node.getRoleName() == "menu item" and node.name == text:
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                stack.append(child)
    return None


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    outer(sys.argv[1])
