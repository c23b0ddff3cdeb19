#!/usr/bin/env python3
"""Measures kyve's start in a real window on a virtual display without a GPU: the time to the
first picture (and the processor time spent to it), the peak memory, the threads, and the
processor time while the story waits on a still page. With --peer, ONScripter (the Debian
package `onscripter`, installed separately) runs the same kind of game beside it on the same
display, so the figures compare side by side. With --play, kyve plays the test game itself
instead, by clicks: its story and the picture show up to the chapter menu, then two rounds of
chapters from the menu (the stage group's characters, screen effects and objects, then the
story and pictures again); it reports the peak memory of the story and pictures and of the
whole play, and the resident memory at the menu after each round, which stays flat when
nothing is kept from one round to the next. A first start builds the glyph cache; its peak
over the story and pictures is reported apart. With --cold every measured start is a first
start: each run gets a fresh game folder (no glyph cache, no saves) and no settings, and so does
the peer's.

    tools/measure-start.py [--peer | --play] [--cold] [--maximised] [--runs 3] [--still 10]
        [--display 85] build/kyve build/testgame

The start's kyve game is the smallest comparable one: a copy of the test game whose game
description and picture archive make-testgame --measure writes again at the peer's 800 x 600,
with a start script that shows one background and waits; it is started once before the runs so
that the glyph cache exists (not with --cold). The peer's game is an 800 x 600 bitmap background and a long wait.
With --maximised the measured starts are in the maximised mode, stored as the last run's screen
mode: the start that places the window. The play runs the test game as built (1280 x 720).
Every figure is the median of the runs.
Needs Xvfb (package xvfb), libX11 and, for --play, xdotool.
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

SCREEN = (1280, 1024)
# Points inside the game picture whether the window is centred (kyve) or at the top-left
# corner (a window without a window manager's placement): both cover them.
PROBES = ((400, 300), (640, 512))
CLOCK_TICK = os.sysconf("SC_CLK_TCK")

KYVE_START_SCRIPT = "; measurement: one background, then a long wait\r\n@BG BG_SKY,0\r\n" + \
    "@SLEEP 30000\r\n" * 20


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p)]


class Screen:
    """Reads single pixels of the virtual display's root window."""

    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        z_pixmap = 2
        image = self.x.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, z_pixmap)
        if not image:
            return 0
        value = struct.unpack("<I", ctypes.string_at(image.contents.data, 4))[0] & 0xFFFFFF
        self.x.XFree(image.contents.data)
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return value

    def shows_picture(self):
        return any(self.pixel(x, y) != 0 for x, y in PROBES)


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / CLOCK_TICK


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def measure(command, cwd, env, screen, still_seconds):
    """One run: the figures of one start, or None when no picture came."""
    deadline = time.monotonic() + 5
    while screen.shows_picture() and time.monotonic() < deadline:  # the last run's window going
        time.sleep(0.01)
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        first_ms = None
        while time.monotonic() - start < 20 and process.poll() is None:
            if screen.shows_picture():
                first_ms = (time.monotonic() - start) * 1000
                break
            time.sleep(0.001)
        if first_ms is None:
            return None
        cpu_first = cpu_ms(process.pid)
        time.sleep(2)  # settled on the still page
        cpu_before, wall_before = cpu_ms(process.pid), time.monotonic()
        time.sleep(still_seconds)
        still = (cpu_ms(process.pid) - cpu_before) / ((time.monotonic() - wall_before) * 1000) * 100
        return {"first": first_ms, "cpu_first": cpu_first, "rss": status(process.pid, "VmHWM") / 1024,
                "threads": status(process.pid, "Threads"), "still": still}
    finally:
        stop(process)


def write_bmp(path, width, height):
    """A 24-bit bitmap: a bright vertical gradient, never black."""
    row = bytearray()
    rows = []
    for y in range(height):
        t = y / height
        row = bytes((int(200 - 120 * t), int(80 + 90 * t), int(40 + 210 * t))) * width
        rows.append(row + b"\0" * ((4 - len(row) % 4) % 4))
    data = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def make_kyve_game(kyve, testgame, folder):
    game = os.path.join(folder, "kyve-game")
    shutil.copytree(testgame, game)
    for name in os.listdir(game):
        if name.upper().startswith("_FONTSET") or name == "save":
            path = os.path.join(game, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    sources = []
    for name, text in (("_DEF.S", "; no macros\r\n"), ("_start.S", KYVE_START_SCRIPT)):
        sources.append(os.path.join(folder, name))
        with open(sources[-1], "w", newline="") as f:
            f.write(text)
    tools = os.path.dirname(os.path.abspath(kyve))
    subprocess.run([os.path.join(tools, "make-testgame"), "--measure", game], check=True)
    subprocess.run([os.path.join(tools, "kyve-make"), game] + sources, check=True, stdout=subprocess.DEVNULL)
    return game


def refresher(game, leftovers):
    """A first start's folders, laid again before each run: the game folder as made (its copy
    kept beside it) and none of what earlier runs left (`leftovers`: settings, caches)."""
    made = game + "-as-made"
    shutil.copytree(game, made)

    def fresh():
        shutil.rmtree(game)
        shutil.copytree(made, game)
        for path in leftovers:
            shutil.rmtree(path, ignore_errors=True)
    return fresh


def store_maximised(folder):
    """The measurement game's settings as a run that ended maximised leaves them."""
    settings = os.path.join(folder, "config", "kyve")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "KYVE MEASUREMENT.ini"), "w") as f:
        f.write("[kyve measurement]\nCFG_SCR=2\n")


def find_font():
    found = subprocess.run(["fc-match", "-f", "%{file}", "sans"], capture_output=True, text=True)
    return found.stdout if found.returncode == 0 and found.stdout.endswith(".ttf") else None


def make_peer_game(folder):
    game = os.path.join(folder, "peer-game")
    os.makedirs(game)
    write_bmp(os.path.join(game, "bg.bmp"), 800, 600)
    with open(os.path.join(game, "0.txt"), "w") as f:
        f.write(';mode800\n*define\ngame\n*start\nbg "bg.bmp",1\nwait 600000\nend\n')
    font = find_font()
    if not font:
        raise RuntimeError("the peer needs a TrueType font (fc-match sans found none)")
    shutil.copy(font, os.path.join(game, "default.ttf"))
    return game


def grid_colour(x, y):
    """The test game's grid background (make-testgame's Grid) at a pixel off its lines."""
    t = (x + y) / (1280 + 720)
    g = 120 + 60 * ((x // 50 + y // 50) % 2)
    return (round(255 * t) << 16) | (g << 8) | round(255 * (1 - t))


def item(k, n):
    """The middle of the k-th of n buttons: a list stands centred in one column, 56 apart."""
    return (640, round(255.5 + (k - 1 - (n - 1) / 2) * 56))


# The chapter menu: the bare grid at its top left, where the picture show's last page has the
# glass over it, and between its six buttons, at a column off the grid's lines; its buttons and
# its message window darken the grid. No other list of buttons, nor the picture show's grids,
# has all of these. Clicks at the top right advance the pages.
MENU_BARE = ((25, 25), (225, 175), (325, 144), (325, 256), (325, 312), (325, 368))
MENU_MARKS = ((640, 600),) + tuple((325, item(k, 6)[1]) for k in range(1, 7))
PAGE_CLICK = (1250, 30)


# One round of play from the chapter menu (six groups): the stage group's (five buttons) first
# three chapters: characters, screen effects, objects; then the story again from its group
# (three buttons). Each chapter comes back to the menu.
ROUND = ((item(2, 6), item(1, 5)), (item(2, 6), item(2, 5)), (item(2, 6), item(3, 5)),
         (item(1, 6), item(1, 3)))


class Window:
    """kyve's window on the virtual display, found by its process; clicks by xdotool."""

    def __init__(self, pid, screen, env):
        self.screen = screen
        self.env = env
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True, timeout=20, env=env)
        self.id = found.stdout.split()[0]
        self.x = self.y = 0

    def locate(self):
        """The game picture's corner on the display: centred in the window, which without a
        window manager fills the display (and may still be growing when first found)."""
        shape = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.id], capture_output=True,
                               text=True, env=self.env).stdout
        fields = dict(line.split("=") for line in shape.split())
        self.x = int(fields["X"]) + (int(fields["WIDTH"]) - 1280) // 2
        self.y = int(fields["Y"]) + (int(fields["HEIGHT"]) - 720) // 2

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(self.x + x), str(self.y + y), "click", "1"], check=True,
                       env=self.env)

    def at_menu(self):
        self.locate()
        if any(self.screen.pixel(self.x + x, self.y + y) != grid_colour(x, y) for x, y in MENU_BARE):
            return False
        return all(self.screen.pixel(self.x + x, self.y + y) != grid_colour(x, y) for x, y in MENU_MARKS)


def play_to_menu(window, process, seconds=180):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        if window.at_menu():
            time.sleep(1)  # the menu's items fade in
            return True
        window.click(*PAGE_CLICK)
        time.sleep(0.3)
    return False


def measure_play(command, cwd, env, screen, rounds=2):
    """One play: the story and the picture show, then `rounds` rounds of chapters from the menu.
    The peak memory of the first play and of the whole, and the resident memory at the menu
    after the first play and after each round."""
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window = Window(process.pid, screen, env)
        if not play_to_menu(window, process):
            return None
        first = status(process.pid, "VmHWM") / 1024
        at_menu = [status(process.pid, "VmRSS") / 1024]
        for _ in range(rounds):
            for chapter in ROUND:
                for x, y in chapter:
                    window.click(x, y)
                    time.sleep(1.5)
                if not play_to_menu(window, process):
                    return None
            at_menu.append(status(process.pid, "VmRSS") / 1024)
        return {"first": first, "rss": status(process.pid, "VmHWM") / 1024, "menu": at_menu}
    finally:
        stop(process)


def medians(runs):
    return {key: statistics.median(run[key] for run in runs) for key in runs[0]}


def run_engine(name, command, cwd, env, screen, args, fresh=None):
    """The medians of the runs; `fresh`, when given, lays a fresh game folder before each."""
    runs = []
    for _ in range(args.runs):
        if fresh:
            fresh()
        result = measure(command, cwd, env, screen, args.still)
        if result is None:
            print(f"{name}: no picture came within 20 s", file=sys.stderr)
            return None
        runs.append(result)
    return medians(runs)


def report_play(args, display, folder, env, screen):
    game = os.path.join(folder, "play-game")
    shutil.copytree(args.testgame, game, ignore=shutil.ignore_patterns("save"))
    command = [os.path.abspath(args.kyve), game]
    first = measure_play(command, game, env, screen, rounds=0)  # builds the glyph cache
    if first is None:
        print("kyve: the chapter menu did not come", file=sys.stderr)
        return 1
    runs = []
    for _ in range(args.runs):
        result = measure_play(command, game, env, screen)
        if result is None:
            print("kyve: the chapter menu did not come", file=sys.stderr)
            return 1
        runs.append(result)
    first_peak = statistics.median(run["first"] for run in runs)
    peak = statistics.median(run["rss"] for run in runs)
    menu = [statistics.median(run["menu"][i] for run in runs) for i in range(len(runs[0]["menu"]))]
    growth = menu[-1] - menu[1]  # the same round played again
    print(f"medians of {args.runs} plays, {SCREEN[0]}x{SCREEN[1]} Xvfb on {display}")
    print(f"{'peak memory, first start (MB)':42}{first['rss']:12.1f}  (story, pictures; glyph cache built)")
    print(f"{'peak memory, story and pictures (MB)':42}{first_peak:12.1f}")
    print(f"{'peak memory, with the rounds (MB)':42}{peak:12.1f}  (stage chapters, story again)")
    print(f"{'RSS at the menu: first play, each round (MB)':42}" + "".join(f"{m:8.1f}" for m in menu))
    flat = growth <= 2
    print(f"{'growth over the round played again (MB)':42}{growth:12.1f}  {'flat' if flat else 'GROWING'}")
    return 0 if flat else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kyve")
    parser.add_argument("testgame")
    parser.add_argument("--peer", action="store_true", help="measure ONScripter beside kyve")
    parser.add_argument("--play", action="store_true", help="play the test game's story and pictures")
    parser.add_argument("--cold", action="store_true",
                        help="measure first starts: a fresh game folder (no glyph cache) every run")
    parser.add_argument("--maximised", action="store_true", help="start kyve in the maximised mode")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--still", type=float, default=10, help="seconds of the still page measured")
    parser.add_argument("--display", default=os.environ.get("KYVE_DISPLAY", "85"))
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("measure-start: Xvfb is missing (apt-get install xvfb)")
    peer = shutil.which("onscripter") or shutil.which("onscripter", path="/usr/games")
    if args.peer and not peer:
        sys.exit("measure-start: --peer needs onscripter (apt-get install onscripter)")
    if args.play and not shutil.which("xdotool"):
        sys.exit("measure-start: --play needs xdotool (apt-get install xdotool)")

    folder = tempfile.mkdtemp(prefix="kyve-measure-")
    display = ":" + args.display
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-br",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.2)
        if xvfb.poll() is not None:
            sys.exit(f"measure-start: Xvfb could not start on {display} (is the display taken?)")
        screen = None
        for _ in range(100):
            try:
                screen = Screen(display)
                break
            except RuntimeError:
                time.sleep(0.05)
        if screen is None:
            sys.exit(f"measure-start: Xvfb did not start on {display}")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
                   XDG_CACHE_HOME=os.path.join(folder, "cache"))
        env.pop("SDL_VIDEODRIVER", None)
        if args.play:
            return report_play(args, display, folder, env, screen)
        game = make_kyve_game(args.kyve, args.testgame, folder)
        kyve = [os.path.abspath(args.kyve), game]
        user_folders = [env[name] for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME")]
        lay_kyve = refresher(game, user_folders) if args.cold else None

        def fresh_kyve():
            if lay_kyve:
                lay_kyve()
            if args.maximised:
                store_maximised(folder)
        if not args.cold:
            measure(kyve, game, env, screen, 0)  # builds the glyph cache
        results = {"kyve": run_engine("kyve", kyve, game, env, screen, args, fresh_kyve)}
        if args.peer:
            peer_game = make_peer_game(folder)
            fresh_peer = refresher(peer_game, []) if args.cold else None
            results["ONScripter"] = run_engine("ONScripter", [peer, "-r", peer_game], peer_game, env,
                                               screen, args, fresh_peer)
    finally:
        stop(xvfb)
        shutil.rmtree(folder, ignore_errors=True)

    rows = [("first picture in the window (ms)", "first", "{:.0f}"),
            ("processor time to it (ms)", "cpu_first", "{:.0f}"),
            ("peak memory, RSS (MB)", "rss", "{:.1f}"),
            ("threads", "threads", "{:.0f}"),
            ("processor on a still page (% of a core)", "still", "{:.1f}")]
    names = [name for name, figures in results.items() if figures]
    kind = ", first starts of a fresh game folder" if args.cold else ""
    print(f"medians of {args.runs} runs{kind}, {SCREEN[0]}x{SCREEN[1]} Xvfb on {display}")
    print("{:42}".format("") + "".join(f"{name:>12}" for name in names))
    for label, key, form in rows:
        print(f"{label:42}" + "".join(f"{form.format(results[name][key]):>12}" for name in names))
    return 0 if all(results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
