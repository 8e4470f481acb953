#!/usr/bin/env python3
"""Soak runs: nothing the game creates may pile up.

Each run prints "stats <run seconds> objects <n> sequences <n> rss_kb <n>"
every few seconds of run time (--stats-every). The level of each figure is
taken over the second minute of the run, once the scene has filled its
steady set of spawned copies; every later sample must stay within 5 % of that
level (plus a small slack for counts that are small to begin with).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

STATS = re.compile(r"^stats (\S+) objects (\d+) sequences (\d+) rss_kb (-?\d+)$")


def run(binary, content, scene, seconds, script_text, every):
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "soak.txt")
        with open(script, "w") as f:
            f.write(script_text)
        cmd = [binary, "--headless", "--content", content, "--data-dir", data, "--scene", str(scene),
               "--seconds", str(seconds), "--script", script, "--stats-every", str(every), "--trace"]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
        samples, scenes = [], []
        for line in p.stdout:
            line = line.rstrip("\n")
            m = STATS.match(line)
            if m:
                samples.append((float(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4))))
            elif " scene " in line:
                scenes.append(line.split(" scene ", 1)[1])
        p.wait()
        return p.returncode, samples, scenes


def judge(name, samples):
    """Counts rise and fall as copies come and go, so they are judged by their
    mean over two-minute windows: every window after the first minute must stay
    within 5 % of the window that follows it. Memory is judged by its highest."""
    window = 120.0
    def windows(i):
        out, start = [], 60.0
        while True:
            w = [s[i] for s in samples if start <= s[0] < start + window]
            if len(w) < 3:
                return out
            out.append(sum(w) / len(w))
            start += window
    ok = True
    for i, label, slack in ((1, "objects", 2), (2, "sequences", 2)):
        means = windows(i)
        if len(means) < 2:
            print("soak %s: too short to judge (%d samples)" % (name, len(samples)))
            return False
        level, top = means[0], max(means[1:])
        bound = level * 1.05 + slack
        good = top <= bound
        ok &= good
        print("soak %s: %s level %.1f, highest later two-minute mean %.1f, peak %d (bound %.1f) %s" %
              (name, label, level, top, max(s[i] for s in samples), bound, "ok" if good else "GROWS"))
    level = max(s[3] for s in samples if 60 <= s[0] < 60 + window)
    top = max(s[3] for s in samples if s[0] >= 60 + window)
    bound = level * 1.05
    good = top <= bound
    ok &= good
    print("soak %s: rss_kb level %d, highest later %d (bound %d) %s" % (name, level, top, bound, "ok" if good else "GROWS"))
    return ok


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--endless-seconds", type=float, default=1800)
    ap.add_argument("--races", type=int, default=50)
    ap.add_argument("--race-scene", type=int, default=7)
    ap.add_argument("--again-button", default="RaceAgainButton")
    args = ap.parse_args()
    ok = True

    code, samples, _ = run(args.binary, args.content, 3, args.endless_seconds,
                           "0 hold Up %d\n" % int(args.endless_seconds + 1), 10)
    ok &= code == 0 and judge("endless", samples)

    # Races back to back: autodrive wins each race, the win scene's button starts
    # the next through the loading screen. A press finds no button while racing.
    per_race = 300
    total = per_race * args.races
    lines = ["0 autodrive on"] + ["%d press %s" % (t, args.again_button) for t in range(5, total, 2)]
    code, samples, scenes = run(args.binary, args.content, args.race_scene, total, "\n".join(lines) + "\n", 10)
    won = sum(1 for s in scenes if s.startswith("6 "))
    lost = sum(1 for s in scenes if s.startswith("5 "))
    print("soak races: %d won, %d lost, %d scene loads" % (won, lost, len(scenes)))
    ok &= code == 0 and won + lost >= args.races and judge("races", samples)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
