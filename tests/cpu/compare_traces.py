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


def play(command, work, name, scene, seconds, script):
    """A script played headless; a script that is a path is a recording to replay."""
    work.mkdir(parents=True, exist_ok=True)
    data = work / "data"
    shutil.rmtree(data, ignore_errors=True)
    if isinstance(script, pathlib.Path):
        args = command + ["--headless", "--trace", "--replay", str(script), "--data-dir", str(data)]
    else:
        (work / "script.txt").write_text("\n".join(script) + "\n")
        args = command + ["--headless", "--trace", "--scene", str(scene), "--seconds", str(seconds),
                "--script", str(work / "script.txt"), "--data-dir", str(data)]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    begun = time.monotonic()
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    (work / "trace.txt").write_bytes(done.stdout)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} {name} exited {done.returncode}: {done.stderr.decode()[-300:]}")
    return done.stdout, time.monotonic() - begun


def record_window_session(native, work, scene, seconds):
    """A session in a window on this PC (SDL's offscreen driver: real, uneven frame
    deltas), recorded for both CPUs to play back; returns the file and its trace."""
    work.mkdir(parents=True, exist_ok=True)
    (work / "script.txt").write_text("\n".join(zigzag(20) + ["20 autodrive on"]) + "\n")
    shutil.rmtree(work / "data", ignore_errors=True)
    recording = work / "session.replay"
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    done = subprocess.run([native, "--windowed", "--size", "640x360", "--trace", "--scene", str(scene),
                           "--seconds", str(seconds), "--script", str(work / "script.txt"),
                           "--data-dir", str(work / "data"), "--record", str(recording)],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    if done.returncode != 0:
        raise RuntimeError(f"recording a window session exited {done.returncode}: {done.stderr.decode()[-300:]}")
    return recording, done.stdout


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
    ap.add_argument("--emulator", default="", help="runs the aarch64 build (qemu-aarch64; QEMU_LD_PREFIX names the sysroot)")
    opts = ap.parse_args()
    work = pathlib.Path(opts.work)
    recording, session = record_window_session(opts.native, work / "session", 7, 60)
    RUNS.append(("window session recorded on x86-64, replayed", 7, 60, recording))
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=2 * len(RUNS)) as pool:
        for i, (name, scene, seconds, script) in enumerate(RUNS):
            arm64 = ([opts.emulator] if opts.emulator else []) + [opts.arm64]
            for cpu, command in (("x86-64", [opts.native]), ("aarch64", arm64)):
                jobs[(i, cpu)] = pool.submit(play, command, work / f"run{i}-{cpu}", name, scene, seconds, script)
    same = 0
    for i, (name, scene, seconds, _) in enumerate(RUNS):
        try:
            (a, ta), (b, tb) = jobs[(i, "x86-64")].result(), jobs[(i, "aarch64")].result()
        except RuntimeError as e:
            print(f"traces: {name}: could not play: {e}")
            continue
        lines = a.count(b"\n")
        if isinstance(RUNS[i][3], pathlib.Path) and a != session:
            n, x, y = first_difference(session, a)
            print(f"traces: {name}: the replay on x86-64 differs from the session it recorded from line {n}:\n"
                  f"  session: {x}\n  replay:  {y}")
            continue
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
