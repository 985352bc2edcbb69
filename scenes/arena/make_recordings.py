#!/usr/bin/env python3
"""Writes the arena's recorded games next to this script:

  fight-to-victory.txt  turns on the spot in snap turns, steps towards the enemies, throws
                        left-right-left fists at whatever stands in front and now and then casts a
                        fireball, pausing once, until the countdown runs out and the victory scene
                        loads.
  stand-to-defeat.txt   stands still with the hands down until the enemies kill the player and the
                        game-over scene loads.

Both last as long as the arena's countdown plus the end scene's delay and a little more, at 90 frames
a second. Run it again after changing the arena's timing:  python3 scenes/arena/make_recordings.py
"""

import os

FPS = 90
SESSION = 120.0  # the arena's countdown, seconds
END_DELAY = 10.0  # from the end of the game to the end scene
LENGTH = int((SESSION + END_DELAY + 3.0) * FPS)

HEAD = "pose head 0 1.7 0"
REST = {"left": (-0.2, 1.0, 0.1), "right": (0.2, 1.0, 0.1)}
PUNCH_FRAMES = 10  # out in 10 frames (5.4 m/s), back in 10
PUNCH_FROM, PUNCH_TO = 0.1, 0.7
PUNCH_Y = 1.35
CAST_FRAMES = 225  # the charge is full after two seconds; the key lets go a little after


def pose(side, x, y, z):
    return f"pose {side} {x:.3f} {y:.3f} {z:.3f}"


def header(lines, title):
    lines.append(f"# {title}")
    lines.append("# Made by make_recordings.py; tarn --scene SceneCombatArena --input FILE")
    lines.append(f"0 {HEAD}")
    for side, (x, y, z) in REST.items():
        lines.append(f"0 {pose(side, x, y, z)}")


def punch(events, start, side):
    x = -0.15 if side == "left" else 0.15
    for i in range(PUNCH_FRAMES):
        z = PUNCH_FROM + (PUNCH_TO - PUNCH_FROM) * (i + 1) / PUNCH_FRAMES
        events.append((start + i, pose(side, x, PUNCH_Y, z)))
    for i in range(PUNCH_FRAMES):
        z = PUNCH_TO - (PUNCH_TO - PUNCH_FROM) * (i + 1) / PUNCH_FRAMES
        events.append((start + PUNCH_FRAMES + i, pose(side, x, PUNCH_Y, z)))


def fight():
    lines = []
    header(lines, "Fights until the countdown ends: fists, snap turns and short steps.")
    events = []
    for side in ("left", "right"):
        events.append((1, f"feature {side} grip 0.9"))
        events.append((1, f"feature {side} trigger 0.9"))
    cycle = 90
    pause_at = 30 * FPS
    resumed = pause_at + FPS
    frame = FPS  # the first second stands and looks
    n = 0
    casts = [20 * FPS, 50 * FPS, 80 * FPS]  # a fireball now and then: key 1 held while it charges
    while frame + cycle < LENGTH:
        if pause_at - cycle < frame + cycle and frame < resumed:
            frame = resumed + 10
            continue
        if casts and frame >= casts[0]:
            casts.pop(0)
            events.append((frame, "key down 1"))
            events.append((frame + CAST_FRAMES, "key up 1"))
            frame += CAST_FRAMES + 20
            continue
        punch(events, frame, "left")
        punch(events, frame + 20, "right")
        punch(events, frame + 40, "left")
        events.append((frame + 62, "feature right primary2DAxis 1 0"))
        events.append((frame + 68, "feature right primary2DAxis 0 0"))
        # Every other cycle a short step forward, towards whoever is now in front.
        if n % 2 == 0:
            events.append((frame + 72, "feature left primary2DAxis 0 0.8"))
            events.append((frame + 86, "feature left primary2DAxis 0 0"))
        frame += cycle
        n += 1
    # One pause and resume with a click of the right stick.
    events.append((pause_at, "feature right primary2DAxisClick on"))
    events.append((pause_at + 2, "feature right primary2DAxisClick off"))
    events.append((resumed, "feature right primary2DAxisClick on"))
    events.append((resumed + 2, "feature right primary2DAxisClick off"))
    events.sort(key=lambda e: e[0])
    lines += [f"{f} {e}" for f, e in events]
    lines.append(f"{LENGTH - 1} end")
    return lines


def stand():
    lines = []
    header(lines, "Stands still, hands down, until the enemies win.")
    lines.append(f"{LENGTH - 1} end")
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, lines in (("fight-to-victory.txt", fight()), ("stand-to-defeat.txt", stand())):
        with open(os.path.join(here, name), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
