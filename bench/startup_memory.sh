#!/usr/bin/env bash
# Start-up time and resident memory of vorn beside a bare Qt 6 window, on a
# virtual X display with a window manager (Xvfb + openbox).
#
#   bench/startup_memory.sh [N]        N runs of each program, default 10
#
# The three programs take turns, N times each: vorn; the bare window with a
# label of Latin text in Qt's default font; and the bare window with a line of
# Japanese text in the IPA face vorn draws with ("--japanese"), the fair floor
# for this interface. vorn runs in a scratch folder with
# a full data file (512 events) and a fresh settings folder each time. For each
# run:
#   mapped       time from just before exec until the window is visible
#                (polled with xdotool every 10 ms, so up to ~15 ms late)
#   first paint  time from just before exec until the program's first paint
#                event, which it reports itself when VORN_REPORT_FIRST_PAINT=1
#                ("first_paint_ns <CLOCK_MONOTONIC ns>" on stderr); "-" when the
#                program does not report it
#   RSS          VmRSS from /proc/PID/status 10 s after the exec
# It prints every run, the medians and vorn's ratios to both bare windows
# (goal against the Japanese one: at most 1.1 on memory; the start-up goal is
# counted in instructions, bench/startup_instructions.sh).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${VORN_BUILD_DIR:-$ROOT/build}
N=${1:-10}
RSS_AFTER=${RSS_AFTER:-10}

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" vorn bare_qt_window >/dev/null

# shellcheck source=../scripts/xsession.sh
source "$ROOT/scripts/xsession.sh"
TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-bench.XXXXXX")
cleanup() { xsession_stop; rm -rf "$TMP"; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$TMP/work"
"$ROOT/scripts/sample-data.sh" "$TMP/Vorn.dat.master"
xsession_private_user "$TMP"

xsession_start
echo "startup_memory: $N runs each on $DISPLAY (Xvfb + openbox), RSS after ${RSS_AFTER} s"

/usr/bin/python3 - "$N" "$RSS_AFTER" "$TMP" "$BUILD_DIR/vorn" "$BUILD_DIR/bench/bare_qt_window" <<'EOF'
import os, re, shutil, statistics, subprocess, sys, time

n, rss_after, tmp = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
programs = [
    ("vorn", [sys.argv[4]], "Vorn for Windows  Ver 1.60  Tessal Soft."),
    ("bare_latin", [sys.argv[5]], "Bare Qt window"),
    ("bare_japanese", [sys.argv[5], "--japanese"], "Bare Qt window (Japanese)"),
]
work = os.path.join(tmp, "work")

def mono_ns():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)

def find_window(pid, title):
    regex = "^" + re.escape(title) + "$"
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", regex],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None

def first_paint(log):
    with open(log) as f:
        m = re.search(r"^first_paint_ns (\d+)$", f.read(), re.M)
    return int(m.group(1)) if m else None

def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None

def run_once(name, path, title, i):
    if name == "vorn":
        shutil.copyfile(os.path.join(tmp, "Vorn.dat.master"), os.path.join(work, "Vorn.dat"))
        for f in os.listdir(os.path.join(tmp, "config")):
            os.remove(os.path.join(tmp, "config", f))
    log = os.path.join(tmp, "%s-%d.log" % (name, i))
    env = dict(os.environ, VORN_REPORT_FIRST_PAINT="1")
    with open(log, "w") as err:
        t0 = mono_ns()
        proc = subprocess.Popen(path, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=err)
    try:
        wid = None
        while wid is None and mono_ns() - t0 < 30e9:
            if proc.poll() is not None:
                raise RuntimeError("%s ended (status %s) before its window showed; see %s"
                                   % (name, proc.returncode, open(log).read()[-2000:]))
            wid = find_window(proc.pid, title)
            if wid is None:
                time.sleep(0.01)
        t_mapped = mono_ns()
        if wid is None:
            raise RuntimeError("%s showed no window titled %r within 30 s" % (name, title))
        time.sleep(max(0.0, t0 / 1e9 + rss_after - mono_ns() / 1e9))
        rss = rss_kb(proc.pid)
        t_paint = first_paint(log)
        subprocess.run(["wmctrl", "-i", "-c", wid], check=True)
        try:
            status = proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise RuntimeError("%s did not exit within 15 s of the close" % name)
        if status != 0:
            print("warning: %s exited with status %d" % (name, status), file=sys.stderr)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    mapped_ms = (t_mapped - t0) / 1e6
    paint_ms = (t_paint - t0) / 1e6 if t_paint else None
    return mapped_ms, paint_ms, rss / 1024.0

def fmt(v, spec="%8.1f"):
    return spec % v if v is not None else "%8s" % "-"

results = {name: [] for name, _, _ in programs}
print("%-16s %4s %10s %14s %10s" % ("program", "run", "mapped ms", "first paint ms", "RSS MB"))
for i in range(n):
    for name, path, title in programs:
        mapped, paint, rss = run_once(name, path, title, i)
        results[name].append((mapped, paint, rss))
        print("%-16s %4d %10s %14s %10s" % (name, i + 1, fmt(mapped), fmt(paint), fmt(rss)),
              flush=True)

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None

medians = {}
print()
print("medians over %d runs each" % n)
print("%-16s %10s %14s %10s" % ("program", "mapped ms", "first paint ms", "RSS MB"))
for name, _, _ in programs:
    medians[name] = [median([r[k] for r in results[name]]) for k in range(3)]
    print("%-16s %10s %14s %10s" % (name, *(fmt(v) for v in medians[name])))
for bare, goal in (("bare_latin", ""), ("bare_japanese", "   (memory goal: 1.1)")):
    ratios = [a / b if a is not None and b else None
              for a, b in zip(medians["vorn"], medians[bare])]
    print("%-16s %10s %14s %10s%s"
          % ("vorn / " + bare[5:], *(fmt(r, "%8.2f") for r in ratios), goal))
EOF
