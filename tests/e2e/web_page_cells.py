#!/usr/bin/env python3
"""Compares the browser's picture of the web page with ansilove's picture of
the ANSI bulletin, cell by cell.

    web_page_cells.py PAGE.png ANSILOVE.png BULLETIN.ANS PAGE.html

The screen on the page is the only thing not in the page's surround colour;
its box is split into 80 columns and as many rows as the page's <pre> holds.
ansilove draws 8 x 16 pixel cells. For every cell both pictures must agree on
the background, on whether anything is drawn, and on the colour it is drawn
in; for the box and bar characters also on which of the four sides their
strokes reach. Prints every disagreement and exits 1 if there is any.
Standard library only: PNG is decoded here.
"""
import re
import struct
import sys
import zlib

COLUMNS = 80
SURROUND = (0x20, 0x20, 0x20)
# Strokes of the box and bar characters: which sides they reach (left, right, top, bottom).
ARMS = {
    0xB3: "TB", 0xB4: "LTB", 0xBF: "LB", 0xC0: "TR", 0xC1: "LRT", 0xC2: "LRB",
    0xC3: "RTB", 0xC4: "LR", 0xC5: "LRTB", 0xD9: "LT", 0xDA: "RB", 0xDF: "LRT",
}


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of a non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[k:k + 3]) for k in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    if interlace:
        raise ValueError(path + ": interlaced")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 2:
            line = bytearray((x + b) & 255 for x, b in zip(line, previous))
        for x in range(stride if kind in (1, 3, 4) else 0):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if colour in (2, 6) and depth == 8:
            rows.append(list(zip(line[0::channels], line[1::channels], line[2::channels])))
            continue
        pixels = []
        for x in range(width):
            if colour == 3 or (colour == 0 and depth < 8):
                bit = x * depth
                value = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                pixels.append(palette[value] if colour == 3 else (value * 255 // ((1 << depth) - 1),) * 3)
            elif colour == 0:
                pixels.append((line[x],) * 3)
            else:
                base = x * channels * (depth // 8)
                pixels.append(tuple(line[base:base + 3]))
        rows.append(pixels)
    return width, height, rows


def bulletin_cells(path):
    """The code page 437 byte of every cell of the ANSI file, by the rules of a terminal."""
    data = open(path, "rb").read()
    data = re.sub(rb"\x1b\[[0-9;]*[@-~]", b"", data)
    grid, row, column = [[]], 0, 0
    for byte in data:
        if byte == 13:
            column = 0
        elif byte == 10:
            row, column = row + 1, 0
        else:
            while len(grid) <= row:
                grid.append([])
            grid[row].extend([0x20] * (column + 1 - len(grid[row])))
            grid[row][column] = byte
            column += 1
            if column == COLUMNS:
                row, column = row + 1, 0
    return grid


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def off_blend(pixel, background, foreground):
    """How far a pixel is from every mix of the two colours."""
    span = [f - b for f, b in zip(foreground, background)]
    length = sum(s * s for s in span)
    t = 0 if length == 0 else max(0.0, min(1.0, sum((p - b) * s for p, b, s in zip(pixel, background, span)) / length))
    return distance(pixel, [b + t * s for b, s in zip(background, span)])


class Cell:
    """A cell's pixels in a picture. Regions are fractions of the cell; with an
    inset they stay that much inside it, where cells are a fractional number of
    pixels and a glyph that fills its cell to the edge touches the next one's."""

    def __init__(self, rows, left, top, width, height, inset=0.0):
        self.rows, self.left, self.top, self.width, self.height = rows, left, top, width, height
        self.inset = inset

    def pixels(self, x0=0.0, x1=1.0, y0=0.0, y1=1.0):
        def span(start, size, a, b):
            a, b = max(a, self.inset), min(b, 1 - self.inset)
            first = int(start + a * size + 0.5)
            return range(first, max(first + 1, int(start + b * size + 0.5)))
        return [self.rows[y][x] for y in span(self.top, self.height, y0, y1)
                for x in span(self.left, self.width, x0, x1)]

    def background(self):
        # The commonest colour of the lower half: no glyph of the bulletin fills it.
        lower = self.pixels(0.0, 1.0, 0.5, 1.0)
        return max(set(lower), key=lower.count)

    def inked(self, background, x0=0.0, x1=1.0, y0=0.0, y1=1.0, threshold=60):
        return any(p != background and distance(p, background) > threshold
                   for p in self.pixels(x0, x1, y0, y1))

    def arms(self, background):
        regions = {"L": (0.0, 0.25, 0.3, 0.7), "R": (0.75, 1.0, 0.3, 0.7),
                   "T": (0.35, 0.65, 0.0, 0.22), "B": (0.35, 0.65, 0.78, 1.0)}
        return "".join(side for side, region in regions.items() if self.inked(background, *region))


def compare(page_png, ansilove_png, bulletin, page_html):
    width, height, page = read_png(page_png)
    _, ansi_height, ansi = read_png(ansilove_png)
    html = open(page_html, encoding="utf-8").read()
    screen = re.search(r"<pre[^>]*>(.*?)</pre>", html, re.S).group(1)
    # An HTML parser drops a line end right after <pre>.
    page_rows = screen[1:].count("\n") if screen.startswith("\n") else screen.count("\n")

    surround_row = [SURROUND] * width
    rows_inside = [y for y in range(height) if page[y] != surround_row]
    top, bottom = rows_inside[0], rows_inside[-1] + 1
    middle = page[(top + bottom) // 2]
    columns_inside = [x for x in range(width) if middle[x] != SURROUND]
    left, right = columns_inside[0], columns_inside[-1] + 1
    cell_width, cell_height = (right - left) / COLUMNS, (bottom - top) / page_rows
    ansi_rows = ansi_height // 16
    cells = bulletin_cells(bulletin)
    faults = []
    # Sized to the window: the screen fits it and fills its width or its height.
    if right > width or bottom > height or (right - left < 0.9 * width and bottom - top < 0.85 * height):
        faults.append(f"the screen is {right - left} x {bottom - top} pixels in a window of {width} x {height}")
    for row in range(max(page_rows, ansi_rows)):
        for column in range(COLUMNS):
            where = f"row {row + 1} column {column + 1}"
            character = cells[row][column] if row < len(cells) and column < len(cells[row]) else 0x20
            drawn = Cell(page, left + column * cell_width, top + row * cell_height, cell_width, cell_height, 0.08) if row < page_rows else None
            model = Cell(ansi, column * 8, row * 16, 8, 16) if row < ansi_rows else None
            if drawn is None or model is None:
                # A row only one of them has must be blank.
                only = drawn or model
                if only.inked(only.background()):
                    faults.append(f"{where}: drawn in one picture only")
                continue
            background = model.background()
            colours = set(model.pixels())
            foreground = next(iter(colours - {background}), None)
            if distance(drawn.background(), background) > 24:
                faults.append(f"{where}: background {drawn.background()}, ansilove {background}")
                continue
            if foreground is None:
                if drawn.inked(background):
                    faults.append(f"{where}: ink where ansilove draws none")
                continue
            pixels = [p for p in drawn.pixels() if p != background]
            strongest = max(pixels, key=lambda p: distance(p, background))
            # Thin strokes of a small font are blended into the background: the
            # strongest pixel has to be of the colour, most of the way to it.
            if off_blend(strongest, background, foreground) > 20 or \
                    distance(strongest, background) < 0.55 * distance(foreground, background):
                faults.append(f"{where}: drawn in {strongest}, ansilove {foreground}")
                continue
            stray = max(off_blend(p, background, foreground) for p in pixels)
            if stray > 48:
                faults.append(f"{where}: a colour {stray:.0f} away from any mix of {background} and {foreground}")
            if character in ARMS:
                expected = ARMS[character]
                for name, picture in (("page", drawn), ("ansilove", model)):
                    if sorted(picture.arms(background)) != sorted(expected):
                        faults.append(f"{where}: {name} strokes reach {picture.arms(background) or 'no side'}, "
                                      f"character {character:#x} reaches {expected}")
    for fault in faults:
        print(fault)
    print(f"{page_rows} x {COLUMNS} cells of {cell_width:.2f} x {cell_height:.2f} pixels against "
          f"ansilove's {ansi_rows} rows: {len(faults)} disagreements")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(compare(*sys.argv[1:5]))
