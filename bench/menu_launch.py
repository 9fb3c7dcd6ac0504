#!/usr/bin/env python3
"""Launch of the game to the first drawn frame of the island menu, and its peak memory.

    python3 bench/menu_launch.py [build/bin/brookmere] [--runs 5]

Each run starts the game offscreen on a fresh data folder and times, from the start of the
process, the moment it reports the picture of its first frame written (the frame has been
drawn and read back). The median of the runs is printed. Then the menu runs for 10 seconds of
frames (the islands built, the badges made, the music going) under /usr/bin/time, whose
maximum resident set size is the peak memory.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def first_frame_seconds(binary, data_dir, shot):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    proc = subprocess.Popen([binary, "--data-dir", data_dir, "--frames", "1", "--screenshot", shot],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
    seen = None
    for line in proc.stdout:
        if seen is None and "Screenshot written" in line:
            seen = time.monotonic() - start
    proc.wait()
    if proc.returncode != 0 or seen is None:
        sys.exit(f"{binary} failed (status {proc.returncode})")
    return seen


def peak_memory_kib(binary, data_dir):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    out = subprocess.run(["/usr/bin/time", "-f", "PEAK_KIB %M", binary, "--data-dir", data_dir, "--frames", "600"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True, check=True)
    for line in out.stderr.splitlines():
        if line.startswith("PEAK_KIB "):
            return int(line.split()[1])
    sys.exit("no peak memory reported")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/bin/brookmere")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="brookmere-menu-bench-") as tmp:
        times = []
        for i in range(args.runs):
            data = os.path.join(tmp, f"run{i}")
            times.append(first_frame_seconds(args.binary, data, os.path.join(tmp, f"frame{i}.png")))
        peak = peak_memory_kib(args.binary, os.path.join(tmp, "memory"))
    print("launch to first menu frame: " + ", ".join(f"{t * 1000:.0f}" for t in times) + " ms")
    print(f"median: {statistics.median(times) * 1000:.0f} ms over {args.runs} runs")
    print(f"peak memory on the menu (600 frames): {peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
