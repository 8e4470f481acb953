#!/usr/bin/env python3
"""Crash safety of the progress store.

Runs the headless game through a scripted session (buy selections in the
garage, then earn points on the endless road) with a seeded store, kills it
with SIGKILL at a random moment, and checks the store it left behind:
- PRAGMA integrity_check is "ok";
- every purchase is whole: an unlock key of 1 only together with its 200
  points taken off the balance;
- the stored balance is no older than the last frame the game completed
  (the headless trace is flushed after every frame, so the trace shows every
  completed frame; the store may hold at most one frame more).
"""
import argparse
import concurrent.futures
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SEED_BALANCE = 2000
PRICE = 200
SCHEMA = ("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
          "type TEXT NOT NULL CHECK (type IN ('int','float')), value NOT NULL)")


def seed(path):
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute(SCHEMA)
    db.execute("INSERT INTO prefs VALUES ('PointCount', 'int', ?)", (SEED_BALANCE,))
    db.commit()
    db.close()


def run_game(args, data, kill_after):
    cmd = [args.binary, "--headless", "--trace", "--content", args.content, "--data-dir", data,
           "--script", args.session, "--scene", str(args.scene), "--seconds", str(args.seconds)]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    with open(os.path.join(data, "trace.txt"), "wb") as out:
        p = subprocess.Popen(cmd, stdout=out, stderr=subprocess.DEVNULL, env=env)
        if kill_after is None:
            p.wait()
        else:
            try:
                p.wait(timeout=kill_after)
            except subprocess.TimeoutExpired:
                p.send_signal(signal.SIGKILL)
                p.wait()
    with open(os.path.join(data, "trace.txt"), "rb") as f:
        return f.read().decode("utf-8", "replace")


STORE = re.compile(r"^(\d+) \S+ store (\S+) (\S+)$")


def traced_frames(trace):
    """Key values after each completed frame, in order: [(frame, {key: value})]."""
    lines = trace.split("\n")
    if lines and lines[-1] != "":
        lines = lines[:-1]  # a line cut by the kill
    state, frames = {}, []
    for line in lines:
        m = STORE.match(line)
        if not m:
            continue
        frame, key, value = int(m.group(1)), m.group(2), m.group(3)
        state[key] = value
        if frames and frames[-1][0] == frame:
            frames[-1] = (frame, dict(state))
        else:
            frames.append((frame, dict(state)))
    return frames


def stored(path):
    db = sqlite3.connect(path)
    ok = db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
    rows = {k: v for k, v in db.execute("SELECT key, value FROM prefs")}
    db.close()
    return ok, rows


def check(data, trace):
    """Returns (intact, purchases, whole, why)."""
    path = os.path.join(data, "progress.db")
    try:
        ok, rows = stored(path)
    except sqlite3.DatabaseError as e:
        return False, 0, 0, "store unreadable: %s" % e
    if not ok:
        return False, 0, 0, "integrity_check failed"
    unlocked = [k for k in rows if re.fullmatch(r"Fill[1-7]", k) and int(rows[k]) >= 1]
    purchases = len(unlocked)
    balance = int(rows.get("PointCount", 0))
    frames = traced_frames(trace)
    last = frames[-1][1] if frames else {}
    # What a purchase left: the balance the garage showed before each, less 200.
    spent = PRICE * purchases
    earned = balance - (SEED_BALANCE - spent)
    whole = purchases if earned >= 0 and earned % 10 == 0 else 0
    if whole != purchases:
        return True, purchases, whole, "balance %d does not match %d purchases" % (balance, purchases)
    # Freshness: the store equals the last completed frame, or one frame after it.
    traced_balance = int(last.get("PointCount", SEED_BALANCE))
    traced_unlocked = sorted(k for k in last if k.startswith("Fill") and int(last[k]) >= 1)
    if balance == traced_balance and sorted(unlocked) == traced_unlocked:
        return True, purchases, whole, ""
    newer = sorted(set(unlocked) - set(traced_unlocked))
    one_more = (len(newer) == 1 and balance == traced_balance - PRICE) or \
               (not newer and balance in (traced_balance + 10, traced_balance))
    if one_more and set(traced_unlocked) <= set(unlocked):
        return True, purchases, whole, ""
    return False, purchases, whole, "store holds %d and %s, the last completed frame %d and %s" % (
        balance, sorted(unlocked), traced_balance, traced_unlocked)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--runs", type=int, default=100)
    ap.add_argument("--session", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--scene", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--jobs", type=int, default=4, help="killed runs at once")
    args = ap.parse_args()
    rng = random.Random(args.seed)

    # How long a whole session takes on this machine, to spread the kills over it.
    with tempfile.TemporaryDirectory() as data:
        seed(os.path.join(data, "progress.db"))
        start = time.monotonic()
        full = run_game(args, data, None)
        span = max(time.monotonic() - start, 0.05)
        ok, _, whole_purchases, why = check(data, full)
        if not ok or why:
            print("crash: the uninterrupted session itself fails: " + why)
            return 1

    # And how long the buying part alone takes (it ends by 15 s of game time).
    with tempfile.TemporaryDirectory() as data:
        seed(os.path.join(data, "progress.db"))
        shopping = argparse.Namespace(**vars(args))
        shopping.seconds = min(args.seconds, 15.0)
        start = time.monotonic()
        run_game(shopping, data, None)
        shop_span = max(time.monotonic() - start, 0.01)

    def killed_run(i, at):
        with tempfile.TemporaryDirectory() as data:
            seed(os.path.join(data, "progress.db"))
            trace = run_game(args, data, at)
            return i, check(data, trace)

    # The buying part is short next to the drive, so half the kills go there.
    # The kills are drawn first, so a --seed gives the same moments however the
    # runs overlap; a few run at once, each killed on its own clock.
    kills = [rng.uniform(0.0, shop_span if i % 2 == 0 else span) for i in range(args.runs)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = sorted(pool.map(lambda ia: killed_run(*ia), enumerate(kills)))
    intact = atomic = purchases = 0
    problems = []
    for i, (ok, bought, whole, why) in results:
        intact += ok and not why
        purchases += bought
        atomic += whole
        if why and len(problems) < 5:
            problems.append("run %d: %s" % (i + 1, why))
    print("crash: %d/%d intact, %d/%d purchases whole" % (intact, args.runs, atomic, purchases))
    for p in problems:
        print("  " + p)
    return 0 if intact == args.runs and atomic == purchases else 1


if __name__ == "__main__":
    sys.exit(main())
