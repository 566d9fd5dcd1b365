#!/usr/bin/env python3
"""Our player on the demo game beside the peer player (the Debian package onscripter) on a minimal
script of its own, each in a window under Xvfb with Mesa's llvmpipe, in alternating rounds. Prints
median [min-max] of the first frame, peak RSS, idle CPU on the first and on the story screen and the
CPU of 10 s of clicks through the story, with a row of ratios (ours / peer).

    bench/peers/measure.py [--rounds N] [--build DIR] [--shots DIR] [--ours-only] [--probe DIR]
                           [--base DIR]

Run as root or with sudo at hand: missing packages are installed with apt-get. See bench/README.md.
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
import zlib
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
STAGE_W, STAGE_H = 1280, 720
PACKAGES = ["xvfb", "onscripter", "libx11-6", "libxtst6", "fonts-nanum"]
PEER_PROGRAM = "/usr/games/onscripter-1byte"  # the package's build for one-byte (English) text
PEER_FONT = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"
IDLE_SECONDS = 5.0
CLICK_SECONDS = 10.0
CLICK_PERIOD = 0.2
FIRST_FRAME_TIMEOUT = 20.0
TICKS = os.sysconf("SC_CLK_TCK")


def fail(message):
    print(f"bench/peers: {message}", file=sys.stderr)
    sys.exit(1)


# --- set-up -------------------------------------------------------------------------------------

def missing_packages():
    missing = []
    for package in PACKAGES:
        status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                                capture_output=True, text=True).stdout
        if "install ok installed" not in status:
            missing.append(package)
    return missing


def install_packages():
    subprocess.run([str(ROOT / "scripts/setup")], check=True)
    missing = missing_packages()
    if not missing:
        return
    if os.geteuid() == 0:
        sudo = []
    elif shutil.which("sudo"):
        sudo = ["sudo"]
    else:
        fail(f"missing packages: {' '.join(missing)}; run as root (or install them with apt-get)")
    print(f"bench/peers: installing {' '.join(missing)}", flush=True)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing,
                   check=True, env=env, stdout=subprocess.DEVNULL)


def build_player(build):
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DZELMOR_TESTS=OFF", "-DZELMOR_BENCH=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build)], check=True, stdout=subprocess.DEVNULL)


# --- pictures -----------------------------------------------------------------------------------

def png_bytes(width, height, rgb):
    """A PNG of packed 8-bit RGB rows."""
    stride = width * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, data):
        crc = zlib.crc32(kind + data)
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 1))
            + chunk(b"IEND", b""))


def gradient_rgb(width, height, blue):
    reds = bytes(x * 255 // (width - 1) for x in range(width))
    rows = []
    for y in range(height):
        row = bytearray(width * 3)
        row[0::3] = reds
        row[1::3] = bytes([y * 255 // (height - 1)]) * width
        row[2::3] = bytes([blue]) * width
        rows.append(bytes(row))
    return b"".join(rows)


def bmp_bytes(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = b"".join(bytes(reversed(pixel(x, y))) for x in range(width))
        rows.append(row + b"\0" * (stride - len(row)))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54) + info + data


# --- the peer's script --------------------------------------------------------------------------

PEER_SCRIPT = """\
;$V100G100S1280,720
*define
game
*start
setwindow 40,500,40,4,26,26,2,8,20,0,1,#303050,0,470,1279,719
bg "first.png",1
`Bench: the first screen, a picture and a line of text.`\\
bg "story.png",1
*story
`The story screen: a line of text that waits for a click.`@
`A second line on the same page, then a new page.`\\
goto *story
"""

CURSOR_CELL = 24
CURSOR_CELLS = 3


def cursor_bmp():
    """Three cells of a bouncing square; the top-left pixel's colour is transparent."""
    def pixel(x, y):
        cell, cx = divmod(x, CURSOR_CELL)
        top = 4 + 4 * cell
        return (255, 220, 120) if 4 <= cx < 20 and top <= y < top + 12 else (255, 0, 255)
    return bmp_bytes(CURSOR_CELLS * CURSOR_CELL, CURSOR_CELL, pixel)


def write_peer_game(folder):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "0.txt").write_text(PEER_SCRIPT, encoding="ascii")
    shutil.copyfile(PEER_FONT, folder / "default.ttf")
    for name, blue in (("first.png", 160), ("story.png", 60)):
        picture = gradient_rgb(STAGE_W, STAGE_H, blue)
        (folder / name).write_bytes(png_bytes(STAGE_W, STAGE_H, picture))
    for name in ("cursor0.bmp", "cursor1.bmp"):
        (folder / name).write_bytes(cursor_bmp())


# --- the X display: Xvfb, the root-window grab, test clicks -------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Display:
    Z_PIXMAP = 2
    LSB_FIRST = 0

    def __init__(self, name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(name.encode())
        if not self.dpy:
            fail(f"cannot open the X display {name}")
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def grab(self):
        """The root window's pixels as 32-bit little-endian xRGB, padding bits cleared."""
        image = self.x11.XGetImage(self.dpy, self.root, 0, 0, STAGE_W, STAGE_H, 0xFFFFFF,
                                   self.Z_PIXMAP)
        if not image:
            fail("the root-window grab failed")
        try:
            shape = image.contents
            if shape.bits_per_pixel != 32 or shape.byte_order != self.LSB_FIRST:
                fail(f"unexpected grab format: {shape.bits_per_pixel} bits a pixel, "
                     f"byte order {shape.byte_order}")
            return ctypes.string_at(shape.data, shape.bytes_per_line * shape.height)
        finally:
            self.x11.XDestroyImage(image)

    def click(self, x, y, hold=0.03):
        self.xtst.XTestFakeMotionEvent(self.dpy, 0, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x11.XFlush(self.dpy)
        time.sleep(hold)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def shows_picture(pixels):
    """Anything but one flat colour: the empty root, or a mapped window not yet drawn into."""
    return pixels != pixels[:4] * (len(pixels) // 4)


def save_grab(pixels, path):
    rgb = bytearray(STAGE_W * STAGE_H * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
    path.write_bytes(png_bytes(STAGE_W, STAGE_H, bytes(rgb)))


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               f"{STAGE_W}x{STAGE_H}x24", "-nolisten", "tcp", "-br"],
                              pass_fds=[write_end], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return server, f":{number}"


# --- /proc figures ------------------------------------------------------------------------------

def thread_ticks(pid):
    """Per thread: (name, user + system ticks)."""
    threads = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            stat = (task / "stat").read_text()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        threads[task.name] = (name, int(fields[11]) + int(fields[12]))
    return threads


def cpu_over(pid, seconds, during=None):
    """% of one core in total and by thread name over a window; during() runs in the window."""
    before, start = thread_ticks(pid), time.monotonic()
    if during:
        during()
    else:
        time.sleep(seconds)
    after, elapsed = thread_ticks(pid), time.monotonic() - start
    by_name = {}
    for tid, (name, ticks) in after.items():
        spent = ticks - before.get(tid, (name, 0))[1]
        by_name[name] = by_name.get(name, 0.0) + 100.0 * spent / TICKS / elapsed
    return sum(by_name.values()), by_name


def status_kib(pid, key):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    fail(f"no {key} in /proc/{pid}/status")


def private_kib(pid):
    total = 0
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith(("Private_Clean:", "Private_Dirty:")):
            total += int(line.split()[1])
    return total


# --- one round ----------------------------------------------------------------------------------

@dataclass
class Subject:
    name: str
    command: list
    settle: float                 # from the first frame until the first screen is still
    to_story: list                # clicks (x, y, seconds after) from the first to the story screen
    story_click: tuple            # where the clicks through the story land
    prepare_round: callable = lambda folder: None
    round_args: callable = lambda folder: []
    cwd: Path = None
    rounds: list = field(default_factory=list)


@dataclass
class Round:
    first_frame: float
    peak_rss: float
    private: float
    idle_first: float
    idle_story: float
    clicks: float
    threads: dict


class RoundFailed(Exception):
    pass


def wait_for_empty_screen(display):
    """The last round's window can linger until the server has seen its client go."""
    end = time.monotonic() + 5
    while shows_picture(display.grab()):
        if time.monotonic() > end:
            raise RoundFailed("the screen did not clear after the last round")
        time.sleep(0.01)


def log_tail(path, lines=10):
    return "\n".join(path.read_text(errors="replace").splitlines()[-lines:])


def probe_phase(probe, pid, label, measure):
    """Runs measure(); with a probe folder, under `perf record` and followed by a copy of smaps."""
    if not probe:
        return measure()
    recorder = subprocess.Popen(["perf", "record", "-g", "-q", "-p", str(pid), "-o",
                                 str(probe / f"{label}.perf.data")],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return measure()
    finally:
        recorder.send_signal(signal.SIGINT)
        recorder.wait()
        shutil.copyfile(f"/proc/{pid}/smaps", probe / f"{label}.smaps")


def run_round(subject, display, env, work, shots, probe=None):
    wait_for_empty_screen(display)
    folder = Path(tempfile.mkdtemp(prefix="round-", dir=work))
    subject.prepare_round(folder)
    log = open(folder / "log", "w")
    start = time.monotonic()
    process = subprocess.Popen(subject.command + subject.round_args(folder),
                               cwd=subject.cwd or folder, env=env, stdout=log, stderr=log)

    def alive():
        if process.poll() is not None:
            log.flush()
            raise RoundFailed(f"{subject.name} exited with {process.returncode}:\n"
                              + log_tail(folder / "log"))

    def shot(label):
        if shots:
            save_grab(display.grab(), shots / f"{subject.name.replace(' ', '-')}-{label}.png")

    try:
        while True:
            pixels = display.grab()
            if shows_picture(pixels):
                first_frame = time.monotonic() - start
                break
            alive()
            if time.monotonic() - start > FIRST_FRAME_TIMEOUT:
                raise RoundFailed(
                    f"{subject.name} showed no picture in {FIRST_FRAME_TIMEOUT:.0f} s")
            time.sleep(0.002)
        time.sleep(subject.settle)
        alive()
        shot("first-screen")
        idle_first, threads_first = cpu_over(process.pid, IDLE_SECONDS)
        for x, y, wait in subject.to_story:
            display.click(x, y)
            time.sleep(wait)
        alive()
        shot("story-screen")
        idle_story, threads_story = probe_phase(
            probe, process.pid, "story", lambda: cpu_over(process.pid, IDLE_SECONDS))
        private = private_kib(process.pid) / 1024

        def click_through():
            end = time.monotonic() + CLICK_SECONDS
            while time.monotonic() < end:
                display.click(*subject.story_click)
                time.sleep(max(0.0, CLICK_PERIOD - 0.03))

        clicks, threads_clicks = probe_phase(
            probe, process.pid, "clicks", lambda: cpu_over(process.pid, CLICK_SECONDS, click_through))
        alive()
        shot("after-clicks")
        peak_rss = status_kib(process.pid, "VmHWM") / 1024
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        log.close()
    shutil.rmtree(folder)
    return Round(first_frame, peak_rss, private, idle_first, idle_story, clicks,
                 {"first screen": threads_first, "story screen": threads_story,
                  "clicks": threads_clicks})


# --- our player ---------------------------------------------------------------------------------

def start_media_server(build, work):
    out = work / "media-server.out"
    with open(out, "w") as stdout, open(work / "media-server.log", "w") as stderr:
        server = subprocess.Popen([str(build / "tools/media-server/media-server"), "--root",
                                   str(build / "demo/server"), "--port", "0"],
                                  stdout=stdout, stderr=stderr)
    for _ in range(100):
        for line in out.read_text().splitlines():
            if line.startswith("listening on 127.0.0.1:"):
                return server, "http://" + line.split()[-1]
        if server.poll() is not None:
            break
        time.sleep(0.05)
    fail(f"the media server did not start:\n{log_tail(work / 'media-server.log')}")


def install_media_once(build, server_url, prepared):
    """The installer's offer taken once, headless; every round starts from a copy of the result."""
    taps = prepared / "taps"
    taps.write_text("1500 tap @ZelmorPlayer.ZmPlayer.MyCroudMsg.MyDown\n")
    subprocess.run([str(build / "zelmor"), "--headless", "--paced", "--frames", "900",
                    "--input", str(taps), "--app-dir", str(build / "demo/app"),
                    "--storage-dir", str(prepared / "storage"),
                    "--documents-dir", str(prepared / "documents"), "--server", server_url],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    media = prepared / "documents/quorvel/r81/bgm"
    if not media.is_dir() or not any(media.iterdir()):
        fail(f"the demo's media did not install into {media}")


def our_subject(build, server_url, prepared, name="this player"):
    def prepare_round(folder):
        shutil.copytree(prepared / "storage", folder / "storage")
        shutil.copytree(prepared / "documents", folder / "documents")

    return Subject(
        name=name,
        command=[str(build / "zelmor"), "--app-dir", str(build / "demo/app"),
                 "--server", server_url],
        # The logo, then the title's fades; the title's first button; the choice's first case
        # picked and confirmed; the prologue's pages, each read to its end, up to the first
        # chapter's first page, typed out.
        settle=7.0,
        to_story=([(205, 600, 5.5), (640, 216, 0.7), (640, 216, 2.8)]
                  + [(640, 216, 2.5)] * 5 + [(640, 216, 4.5)]),
        # On a story page any click turns it; a choice on the way takes its first case.
        story_click=(640, 216),
        prepare_round=prepare_round,
        round_args=lambda folder: ["--storage-dir", str(folder / "storage"),
                                   "--documents-dir", str(folder / "documents")])


def peer_subject(game):
    return Subject(name="ONScripter", command=[PEER_PROGRAM, "--root", str(game)], cwd=game,
                   settle=2.5, to_story=[(640, 360, 2.5)], story_click=(640, 360))


# --- the table ----------------------------------------------------------------------------------

COLUMNS = [("first frame", "first_frame", "{:.3f} s", "{:.3f}"),
           ("peak RSS", "peak_rss", "{:.1f} MiB", "{:.1f}"),
           ("idle, first screen", "idle_first", "{:.1f} %", "{:.1f}"),
           ("idle, story screen", "idle_story", "{:.1f} %", "{:.1f}"),
           ("10 s of clicks", "clicks", "{:.1f} %", "{:.1f}")]


def summary(values, median_format, range_format):
    return (median_format.format(statistics.median(values))
            + f" [{range_format.format(min(values))}–{range_format.format(max(values))}]")


def print_table(subjects, pairs):
    """One row per subject, then a row of ratios for each (mine, theirs) pair."""
    print("| | " + " | ".join(title for title, *_ in COLUMNS) + " |")
    print("|---" * (len(COLUMNS) + 1) + "|")
    for subject in subjects:
        cells = [summary([getattr(r, key) for r in subject.rounds], median, extent)
                 for _, key, median, extent in COLUMNS]
        print(f"| {subject.name} | " + " | ".join(cells) + " |")
    for mine_subject, theirs_subject, label in pairs:
        ratios = []
        for _, key, *_ in COLUMNS:
            theirs = statistics.median(getattr(r, key) for r in theirs_subject.rounds)
            mine = statistics.median(getattr(r, key) for r in mine_subject.rounds)
            ratios.append(f"{mine / theirs:.2f} ×" if theirs > 0 else "–")
        print(f"| {label} | " + " | ".join(ratios) + " |")


def print_details(subjects):
    for subject in subjects:
        private = [r.private for r in subject.rounds]
        print(f"\n{subject.name}: private memory on the story screen "
              + summary(private, "{:.1f} MiB", "{:.1f}"))
        for phase in ("first screen", "story screen", "clicks"):
            names = {name for r in subject.rounds for name in r.threads[phase]}
            shares = {name: statistics.median(r.threads[phase].get(name, 0.0)
                                              for r in subject.rounds)
                      for name in names}
            busy = sorted(((share, name) for name, share in shares.items() if share >= 0.05),
                          reverse=True)
            print(f"  {phase}, by thread (median %): "
                  + ", ".join(f"{name} {share:.1f}" for share, name in busy))


def print_round(subject, index, result):
    print(f"  round {index + 1} {subject.name}: first frame {result.first_frame:.3f} s, "
          f"peak RSS {result.peak_rss:.1f} MiB, idle {result.idle_first:.1f} % / "
          f"{result.idle_story:.1f} %, clicks {result.clicks:.1f} %", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--build", type=Path, default=ROOT / "build",
                        help="our Release build folder (default: build, as ./run)")
    parser.add_argument("--shots", type=Path,
                        help="write the grab of each screen of the last round here as PNG")
    parser.add_argument("--ours-only", action="store_true",
                        help="run our player's rounds only (no table): for profiling")
    parser.add_argument("--probe", type=Path,
                        help="in our last round, record perf and copy smaps of the story screen "
                             "and of the clicks into this folder")
    parser.add_argument("--base", type=Path,
                        help="another Release build of ours (built already) to run in the same "
                             "alternating rounds, with a row of ratios ours / base")
    args = parser.parse_args()
    if args.rounds < 1:
        fail("--rounds must be at least 1")

    install_packages()
    build = args.build.resolve()
    build_player(build)
    for folder in (args.shots, args.probe):
        if folder:
            folder.mkdir(parents=True, exist_ok=True)

    work = Path(tempfile.mkdtemp(prefix="zelmor-peers-"))
    xvfb, display_name = start_xvfb()
    server, server_url = start_media_server(build, work)
    try:
        write_peer_game(work / "peer")
        (work / "prepared").mkdir()
        install_media_once(build, server_url, work / "prepared")
        home = work / "home"
        home.mkdir()
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("ZELMOR_", "SDL_", "LIBGL_", "GALLIUM_", "LP_", "WAYLAND_"))}
        env.update(DISPLAY=display_name, HOME=str(home), XDG_DATA_HOME=str(home / ".local/share"),
                   XDG_CACHE_HOME=str(home / ".cache"), SDL_AUDIODRIVER="dummy",
                   LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe")
        display = Display(display_name)
        peer = peer_subject(work / "peer")
        ours = our_subject(build, server_url, work / "prepared")
        base = (our_subject(args.base.resolve(), server_url, work / "prepared", "base build")
                if args.base else None)
        load_before = os.getloadavg()
        print(f"{args.rounds} rounds each on {display_name}; load average "
              + " ".join(f"{x:.2f}" for x in load_before), flush=True)
        # One uncounted round each first: it fills Mesa's shader cache and the page cache.
        subjects = ([] if args.ours_only else [peer]) + [ours] + ([base] if base else [])
        for subject in subjects:
            run_round(subject, display, env, work, None)
        for index in range(args.rounds):
            for subject in subjects:
                last = index == args.rounds - 1
                result = run_round(subject, display, env, work, args.shots if last else None,
                                   args.probe if last and subject is ours else None)
                subject.rounds.append(result)
                print_round(subject, index, result)
        display.close()
        print(f"load average at the end: " + " ".join(f"{x:.2f}" for x in os.getloadavg()))
        pairs = ([] if args.ours_only else [(ours, peer, "ours / peer")]
                 + ([(base, peer, "base / peer")] if base else []))
        pairs += [(ours, base, "ours / base")] if base else []
        print()
        print_table(subjects, pairs)
        print_details(subjects)
    except RoundFailed as failure:
        fail(str(failure))
    finally:
        server.terminate()
        server.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
