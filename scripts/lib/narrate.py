#!/usr/bin/env python3
"""Tells a headless run as a newcomer would want to read it: what the scripted
player does and what the game shows (scenes, laps, points, the result),
one line each, with the game time in front. Reads the game's --trace on stdin
and the script it was given; everything else in the trace is left out."""
import re
import sys

SCENES = {
    "title": "the title screen",
    "garage": "the garage: eight paints, bought with saved points",
    "chase": "the chase run",
    "endless": "the endless road",
    "loading": "the loading screen",
    "lost": "the result screen: lost",
    "won": "the result screen: won",
    "showroom": "the showroom",
}
PRESSES = {
    "TapToPlay": "taps to play",
    "GarageButton": "opens the garage",
    "NextButton": "looks at the next paint",
    "PrevButton": "goes back to the previous paint",
    "PlayButton": "starts a race with it",
    "MenuButton": "goes back to the title screen",
    "RaceAgainButton": "races again",
    "BuyButton": "buys the paint",
}
EVENT = re.compile(r'^(\d+) (\d+\.\d+) (\S+) ?(.*)$')
LABEL = re.compile(r'^(\S+) "(.*)"$')


def clock(t):
    m, s = divmod(float(t), 60)
    return f"{int(m):2d}:{s:04.1f}"


def script_lines(path):
    """(time, what the player does) for each command of the script."""
    out = []
    for raw in open(path, encoding="utf-8"):
        line = raw.split("#", 1)[0].split()
        if len(line) < 2:
            continue
        t, cmd, args = float(line[0]), line[1], line[2:]
        if cmd == "press" and args:
            out.append((t, "the player " + PRESSES.get(args[0], f'presses "{args[0]}"')))
        elif cmd == "autodrive" and args:
            out.append((t, "the computer takes the wheel" if args[0] == "on" else "the player takes the wheel"))
        elif cmd == "hold" and len(args) >= 2:
            out.append((t, f"the player holds {args[0]} for {args[1]} s"))
        elif cmd == "key" and args:
            out.append((t, f"the player presses the {args[0]} key"))
        elif cmd == "quit":
            out.append((t, "the demo ends"))
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: narrate.py SCRIPT < trace")
    todo = script_lines(sys.argv[1])
    speed = None
    last = {}

    def say(t, text):
        # Script commands take effect in the frame they fall in: tell them first.
        while todo and todo[0][0] <= float(t) + 1e-9:
            print(f"{clock(todo[0][0])}  {todo[0][1]}")
            todo.pop(0)
        if text:
            print(f"{clock(t)}  {text}")

    for raw in sys.stdin:
        m = EVENT.match(raw.rstrip("\n"))
        if not m:
            continue
        _, t, kind, rest = m.groups()
        if kind == "speed":
            speed = rest.split()[-1]
            continue
        if kind == "scene":
            name = rest.split()[-1]
            text = SCENES.get(name)
            if text is None and name.startswith("race"):
                text = f"race {name[4:]}: three laps through the checkpoints against computer cars"
            say(t, text or f"scene {rest}")
            last.clear()
        elif kind == "label":
            lm = LABEL.match(rest)
            if not lm or last.get(lm.group(1)) == lm.group(2):
                continue
            obj, text = lm.groups()
            last[obj] = text
            if obj == "LapText" and re.fullmatch(r"[1-9]\d*/\d+", text):
                done, total = text.split("/")
                at = f", {float(speed):.0f} km/h" if speed else ""
                say(t, f"lap {done} of {total} done{at}")
            elif obj == "ResultText" and text:
                say(t, f'the race is over: "{text}"')
            elif obj == "PointsText" and text not in ("", "0"):
                say(t, f"points this race: {text}")
            elif obj == "BalanceValue" and text not in ("", "0"):
                say(t, f"saved points: {text}")
        elif kind == "ad":
            say(t, f"an ad would show here ({rest.removeprefix('show ')})")
        elif kind == "quit":
            say(t, None)



if __name__ == "__main__":
    main()
