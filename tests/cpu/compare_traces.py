#!/usr/bin/env python3
"""Plays the same headless runs on the PC build and the aarch64 build and says,
run by run, whether the two traces are byte-identical; on a difference it
prints the first line where they part. Exit 1 when any run differs or fails."""
import argparse
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys
import time


def zigzag(seconds):
    """Full throttle the whole way, steering hard left and right in turn."""
    lines = [f"0 hold Up {seconds}"]
    t = 1.0
    while t < seconds:
        lines.append(f"{t:g} hold Left 0.8")
        lines.append(f"{t + 1.2:g} hold Right 0.8")
        t += 2.4
    return lines


# name, scene, seconds of game time, script lines
RUNS = [
    ("race on the computer driver", 7, 300, ["0 autodrive on"]),
    ("zig-zag full-throttle race", 7, 300, zigzag(300)),
    ("chase run", 2, 200, ["0 autodrive on"]),
    ("ten minutes of endless road", 3, 600, ["0 hold Up 600"]),
]


def play(binary, work, name, scene, seconds, script):
    work.mkdir(parents=True, exist_ok=True)
    (work / "script.txt").write_text("\n".join(script) + "\n")
    data = work / "data"
    shutil.rmtree(data, ignore_errors=True)
    args = [binary, "--headless", "--trace", "--scene", str(scene), "--seconds", str(seconds),
            "--script", str(work / "script.txt"), "--data-dir", str(data)]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    begun = time.monotonic()
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    (work / "trace.txt").write_bytes(done.stdout)
    if done.returncode != 0:
        raise RuntimeError(f"{binary} {name} exited {done.returncode}: {done.stderr.decode()[-300:]}")
    return done.stdout, time.monotonic() - begun


def first_difference(a, b):
    la, lb = a.splitlines(), b.splitlines()
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return i + 1, x.decode(), y.decode()
    n = min(len(la), len(lb))
    return n + 1, (la[n].decode() if n < len(la) else "(end)"), (lb[n].decode() if n < len(lb) else "(end)")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--native", required=True)
    ap.add_argument("--arm64", required=True)
    ap.add_argument("--work", required=True)
    opts = ap.parse_args()
    work = pathlib.Path(opts.work)
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=2 * len(RUNS)) as pool:
        for i, (name, scene, seconds, script) in enumerate(RUNS):
            for cpu, binary in (("x86-64", opts.native), ("aarch64", opts.arm64)):
                jobs[(i, cpu)] = pool.submit(play, binary, work / f"run{i}-{cpu}", name, scene, seconds, script)
    same = 0
    for i, (name, scene, seconds, _) in enumerate(RUNS):
        try:
            (a, ta), (b, tb) = jobs[(i, "x86-64")].result(), jobs[(i, "aarch64")].result()
        except RuntimeError as e:
            print(f"traces: {name}: could not play: {e}")
            continue
        lines = a.count(b"\n")
        if a == b:
            same += 1
            print(f"traces: {name} (scene {scene}, {seconds} s): identical, {lines} lines "
                  f"({ta:.1f} s on x86-64, {tb:.1f} s under qemu)")
        else:
            n, x, y = first_difference(a, b)
            print(f"traces: {name} (scene {scene}, {seconds} s): DIFFERENT from line {n}:\n"
                  f"  x86-64:  {x}\n  aarch64: {y}")
    print(f"traces: {same} of {len(RUNS)} runs byte-identical between x86-64 and aarch64")
    sys.stdout.flush()
    return 0 if same == len(RUNS) else 1


if __name__ == "__main__":
    sys.exit(main())
