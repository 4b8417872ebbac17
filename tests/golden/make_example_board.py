#!/usr/bin/env python3
"""Writes example_board.ANS and example_board.BBS: the bulletin screens of The
Example Board (40 users), laid out piece by piece from the screen tables.

Run from any directory: python3 tests/golden/make_example_board.py
The files are committed; rerun only when the screen layout itself changes.
"""
import pathlib

ESC = "\x1b"
ANSI = {
    "dark_grey": ESC + "[1;30m", "blue": ESC + "[34m", "green": ESC + "[32m",
    "cyan": ESC + "[36m", "white": ESC + "[37m", "magenta": ESC + "[35m",
    "red": ESC + "[31m", "yellow": ESC + "[33m",
}
PLAIN = {name: "" for name in ANSI}

BOARD_NAME = "The Example Board"
TOP_LINE = ""
BOTTOM_LINE = ""
CREDIT = "Quorbel v1.1 - Caller age statistics for your BBS"

LABELS = [" 9 and under ", " 10   -   14 ", " 15   -   19 ", " 20   -   24 ",
          " 25   -   29 ", " 30   -   34 ", " 35   -   39 ", " 40   -   44 ",
          " 45   -   49 ", " 50   -   54 ", " 55   -   59 ", " 60 and over "]
# Per group: count text, bar length, percent field, as the worked example lists them.
GROUPS = [("1", 2, " 2.5"), ("1", 2, " 2.5"), ("2", 5, " 5.0"), ("3", 7, " 7.5"),
          ("18", 45, "45.0"), ("5", 12, "12.5"), ("3", 7, " 7.5"), ("2", 5, " 5.0"),
          ("2", 5, " 5.0"), ("1", 2, " 2.5"), ("1", 2, " 2.5"), ("1", 2, " 2.5")]


def b(code):
    return chr(code)


def screen(p):
    lines = []
    lines.append(p["white"] + TOP_LINE)
    lines.append(" " + p["blue"] + b(218) + b(196) * 76 + b(191))
    indent = 17  # (52 - 17) / 2 floored
    fill = 18
    lines.append(" " + b(179) + " " * indent + p["cyan"] + BOARD_NAME + p["white"]
                 + " presents CALLERS BY AGE" + " " * fill + p["blue"] + b(179))
    lines.append(" " + b(195) + b(196) * 13 + b(194) + b(196) * 8 + b(194) + b(196) * 53 + b(180))
    lines.append(" " + b(179) + p["yellow"] + "  Age Group  " + p["blue"] + b(179)
                 + p["yellow"] + " Number " + p["blue"] + b(179) + " " * 21 + p["yellow"]
                 + "Percentage" + " " * 22 + p["blue"] + b(179))
    lines.append(" " + b(195) + b(196) * 13 + b(197) + b(196) * 8 + b(197) + b(196) * 53 + b(180))
    for k, (label, (count, bar, percent)) in enumerate(zip(LABELS, GROUPS)):
        bar_colour = p["green"] if k % 2 == 0 else p["magenta"]
        lines.append(" " + b(179) + p["cyan"] + label + p["blue"] + b(179)
                     + " " * (7 - len(count)) + p["white"] + count + " " + p["blue"] + b(179)
                     + " " + bar_colour + b(223) * bar + " " * (46 - bar) + p["red"] + percent
                     + "% " + p["blue"] + b(179))
    lines.append(" " + b(192) + b(196) * 13 + b(193) + b(196) * 8 + b(193) + b(196) * 53 + b(217))
    lines.append(" " * 16 + p["dark_grey"] + CREDIT)
    lines.append(p["white"] + BOTTOM_LINE)
    return lines


def write(path, lines, expected_lengths):
    assert [len(line) for line in lines] == expected_lengths, [len(line) for line in lines]
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("latin-1"))


here = pathlib.Path(__file__).resolve().parent
write(here / "example_board.ANS", screen(ANSI), [5, 84, 94, 79, 109, 79] + [114] * 12 + [79, 72, 5])
write(here / "example_board.BBS", screen(PLAIN), [0] + [79] * 18 + [65, 0])
