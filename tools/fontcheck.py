#!/usr/bin/env python3
"""Checks data/arabfont.txt and draws previews of it.

  tools/fontcheck.py check [FONT]            structural and joining checks, exit 1 on a fault
  tools/fontcheck.py sheet OUT.png           every letter glyph with its anchor, top and bottom
  tools/fontcheck.py words OUT.png TEXT...   words drawn the way the program joins them
  tools/fontcheck.py words OUT.png -f FILE   the same, one line of words per line of FILE

Words for `words` are letters by their Latin spelling joined by "-", each optionally followed by
":" and a mark (a u i * aN uN iN o aA uU iI M aM uM iM, "o" for the sukun, "~" for the tilde,
"+" before the vowel for the doubled letter), e.g. "b:i-s:o-m:i l-l:+aA-H:i". Sign pairs are not
drawn; words are separated by the space glyph.

`sheet` and `words` read the font named by $ARABFONT (default data/arabfont.txt) and enlarge the
picture $SCALE times (default 4).

Only the standard library is used; pictures are written as PGM and scaled with ImageMagick's
`convert` when it is present.
"""
import os
import shutil
import subprocess
import sys

ROWS = 16
STROKE_ROW = 11          # the one joining row of every letter glyph
LETTERS, MARKS, SIGNS = 91, 17, 40
MAX_W = {"L": 12, "M": 7, "S": 17}

LATIN = ["", "`", "Y`", "w`", "@", "`@", "@`", "A", "b", "t", "ts", "j", "h", "kh", "d", "dz",
         "r", "z", "s", "sy", "sh", "dh", "th", "zh", "'", "gh", "f", "q", "k", "l", "m", "n",
         "H", "w", "y", "Y", "T", "#"]

# Letter glyph per letter code (rows 0-37) and per lam-alif (rows 38-41), forms 0-3.
JOIN_FORMS = [
    (0, 255, 255, 255), (1, 1, 1, 1), (2, 3, 4, 3), (5, 5, 5, 5), (6, 6, 7, 7), (8, 8, 9, 9),
    (10, 10, 11, 11), (12, 12, 13, 13), (14, 15, 14, 15), (16, 17, 16, 17), (18, 19, 18, 19),
    (20, 21, 20, 21), (22, 23, 22, 23), (24, 25, 24, 25), (26, 26, 26, 26), (27, 27, 27, 27),
    (28, 28, 28, 28), (29, 29, 29, 29), (30, 31, 30, 31), (32, 33, 32, 33), (34, 35, 34, 35),
    (36, 37, 36, 37), (38, 38, 38, 38), (39, 39, 39, 39), (40, 41, 42, 43), (44, 45, 46, 47),
    (48, 49, 48, 49), (50, 51, 50, 51), (52, 53, 52, 53), (54, 55, 54, 55), (56, 57, 56, 57),
    (58, 59, 58, 59), (60, 61, 60, 62), (63, 63, 63, 63), (64, 65, 66, 65), (67, 68, 69, 68),
    (70, 255, 70, 255), (71, 71, 71, 71), (83, 83, 84, 84), (85, 85, 86, 86), (87, 87, 88, 88),
    (89, 89, 90, 90),
]
LAM, ALIFS = 29, range(4, 8)

MARK_CODES = {"a": 1, "u": 2, "i": 3, "*": 4, "aN": 5, "uN": 6, "iN": 7, "o": 8, "aA": 9,
              "uU": 10, "iI": 11, "M": 12, "aM": 13, "uM": 14, "iM": 15}
DOUBLED, TILDE = 16, 32


def joins_forward(code):
    return code == 2 or 8 <= code <= 13 or 18 <= code <= 32 or code >= 34


# ---------------------------------------------------------------- reading

class Glyph:
    def __init__(self, kind, index, lines):
        self.kind, self.index = kind, index
        header = lines[0][:20]
        self.width = len(header) - 1
        self.anchor = header.find("M") + 1 if kind == "L" else 0
        self.raised = kind == "L" and self.width >= 0 and header[self.width:self.width + 1] == "1"
        self.rows = []            # rows[j][p] for p = 0 (leftmost) .. width-1
        self.top = self.bottom = 0
        self.short_lines = []
        for j, line in enumerate(lines[1:17]):
            line = line[:20]
            need = self.width + (1 if kind == "L" else 0)
            if len(line) < need and self.width > 0:
                self.short_lines.append(j)
            self.rows.append([line[p:p + 1] == "@" for p in range(max(self.width, 0))])
            if kind == "L":
                marker = line[self.width:self.width + 1]
                if marker == "T":
                    self.top = j
                elif marker == "B":
                    self.bottom = 16 - j

    def ink(self, j, p):
        return self.rows[j][p]

    def column_ink(self, p):
        return [j for j in range(ROWS) if self.rows[j][p]]

    def ink_rows(self):
        return [j for j in range(ROWS) if any(self.rows[j])]

    @property
    def rise(self):
        rows = self.ink_rows()
        return 8 - rows[0] if rows else 0


def read_font(path):
    data = open(path, "rb").read()
    problems = []
    lines = data.split(b"\r\n")
    if data.endswith(b"\r\n"):
        lines.pop()
    for n, raw in enumerate(lines, 1):
        if b"\r" in raw or b"\n" in raw:
            problems.append(f"line {n}: stray CR or LF, lines must end in CR LF")
    if not data.endswith(b"\r\n"):
        problems.append("file does not end in CR LF")
    text = [raw.decode("latin-1") for raw in lines]
    want = 17 * (LETTERS + MARKS + SIGNS)
    if len(text) < want:
        problems.append(f"{len(text)} lines, {want} expected")
        text += [""] * (want - len(text))
    glyphs = {"L": [], "M": [], "S": []}
    n = 0
    for kind, count in (("L", LETTERS), ("M", MARKS), ("S", SIGNS)):
        for i in range(count):
            glyphs[kind].append(Glyph(kind, i, text[n:n + 17]))
            n += 17
    return glyphs, problems


# ---------------------------------------------------------------- checks

def letter_sides():
    """For each letter glyph: (joined on the right?, joined on the left?, unjoined right?, unjoined left?)."""
    sides = {}
    for row, forms in enumerate(JOIN_FORMS):
        code = row if row < 38 else LAM
        for form, g in enumerate(forms):
            if g == 255 or row == 0:
                continue
            right = form in (2, 3) and code >= 2   # hamza is never joined into
            left = form in (1, 3) and joins_forward(code) and row < 38
            jr, jl, ur, ul = sides.get(g, (False, False, False, False))
            sides[g] = (jr or right, jl or left, ur or not right, ul or not left)
    return sides


def check(glyphs):
    faults = []
    L = glyphs["L"]
    for kind, gs in glyphs.items():
        for g in gs:
            where = f"{kind}{g.index}"
            if g.width < 0 or g.width > MAX_W[kind]:
                faults.append(f"{where}: width {g.width} outside 0..{MAX_W[kind]}")
            if g.short_lines:
                faults.append(f"{where}: row lines {g.short_lines} shorter than the glyph")
    for g, (jr, jl, ur, ul) in letter_sides().items():
        gl = L[g]
        if gl.width <= 0:
            faults.append(f"L{g}: empty but used by the joining table")
            continue
        for joined, p, name in ((jr, gl.width - 1, "right"), (jl, 0, "left")):
            col = gl.column_ink(p)
            if joined and col != [STROKE_ROW] and STROKE_ROW not in col:
                faults.append(f"L{g}: joined on the {name} but its edge has no ink on row {STROKE_ROW}")
            near = {STROKE_ROW - 1, STROKE_ROW + 1} & set(col)
            if joined and near:
                faults.append(f"L{g}: {name} edge has ink next to the stroke row: rows {col}")
            if not joined and col:
                faults.append(f"L{g}: unjoined on the {name} but its edge column has ink")
        if not gl.ink_rows():
            faults.append(f"L{g}: no ink")
        rows = gl.ink_rows()
        if rows and gl.top > rows[0]:
            faults.append(f"L{g}: T on row {gl.top}, below the topmost ink on row {rows[0]}")
        if rows and 16 - gl.bottom < rows[-1]:
            faults.append(f"L{g}: B on row {16 - gl.bottom}, bottom ink on row {rows[-1]}")
        if not gl.anchor:
            faults.append(f"L{g}: no anchor")
    w55 = L[55].width
    for lig, alif in ((83, 7), (85, 9), (87, 11), (89, 13)):
        for g in (lig, lig + 1):
            if L[g].width != w55 + L[alif].width:
                faults.append(f"L{g}: width {L[g].width}, lam 55 + alif {alif} give {w55 + L[alif].width}")
    for g in range(72, 83):
        if L[g].width != 0:
            faults.append(f"L{g}: unused glyph should be empty")
    if any(any(r) for r in L[0].rows):
        faults.append("L0: the space has ink")
    for g in range(MARKS):
        m = glyphs["M"][g]
        rows = m.ink_rows()
        below = g in (2, 6, 10, 14)
        if rows and below and rows[0] < 8:
            faults.append(f"M{g}: mark below has ink above row 8")
        if rows and not below and rows[-1] > 7:
            faults.append(f"M{g}: mark above has ink below row 7")
    return faults


# ---------------------------------------------------------------- drawing

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray([255] * (w * h))

    def plot(self, x, y, v=0):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = v

    def save(self, path, scale=4):
        pgm = path[:-4] + ".pgm" if path.endswith(".png") else path
        with open(pgm, "wb") as f:
            f.write(b"P5 %d %d 255\n" % (self.w, self.h))
            f.write(bytes(self.px))
        if path != pgm and shutil.which("convert"):
            subprocess.run(["convert", pgm, "-scale", f"{scale * 100}%", path], check=True)
            os.remove(pgm)


def draw_letter(cv, glyphs, x, y, g, marks=0):
    if g == 255:
        return
    L = glyphs["L"][g]
    base = 10 if L.raised else 12
    for j in range(ROWS):
        for p in range(L.width):
            if L.rows[j][p]:
                cv.plot(x - L.width + 1 + p, y + base + j)
    u = y + base + L.top - 2

    def mx(k):
        return x - L.width + L.anchor + glyphs["M"][k].width // 2

    def draw_mark(mxx, ref, k):
        M = glyphs["M"][k]
        rise = M.rise
        for p in range(M.width):
            for j in range(ROWS):
                if not M.rows[j][p]:
                    continue
                if 1 <= rise <= 8 and j <= 7:
                    cv.plot(mxx - (M.width - 1 - p), ref - 7 + j)
                elif rise == 0 and j >= 8:
                    cv.plot(mxx - (M.width - 1 - p), ref + j - 8)

    if marks & DOUBLED:
        draw_mark(mx(15), u, 15)
        u -= glyphs["M"][15].rise
    v = marks & 15
    if v:
        k = v - 1
        if v in (3, 7, 11, 15):
            draw_mark(mx(k), y + base + 18 - L.bottom, k)
        else:
            draw_mark(mx(k), u, k)
            u -= glyphs["M"][k].rise
    if marks & TILDE:
        draw_mark(mx(16), u, 16)


def parse_word(word):
    pairs = []
    for item in word.split("-"):
        name, _, mark = item.partition(":")
        code = LATIN.index(name)
        bits = 0
        if mark.startswith("+"):
            bits |= DOUBLED
            mark = mark[1:]
        if mark.endswith("~"):
            bits |= TILDE
            mark = mark[:-1]
        if mark:
            bits |= MARK_CODES[mark]
        pairs.append((code, bits))
    return pairs


def layout_word(pairs, glyphs):
    """Yields (glyph, marks, advance) the way the program's word drawing chooses them."""
    for i, (c, bits) in enumerate(pairs):
        prev = pairs[i - 1][0] if i > 0 else None
        nxt = pairs[i + 1][0] if i + 1 < len(pairs) else None
        ctx = 0
        if prev is not None and joins_forward(prev):
            ctx |= 2
        if prev == LAM and c in ALIFS:
            ctx |= 8
        if nxt is not None and nxt >= 2:
            ctx |= 1
        if nxt is not None and nxt in ALIFS and c == LAM:
            ctx |= 4
        f = ctx & 3
        own = JOIN_FORMS[c][f]
        if ctx & 8:
            g = 0
        elif ctx & 4:
            g = JOIN_FORMS[nxt + 34][f]
        else:
            g = own
        adv = glyphs["L"][own].width if own != 255 else 0
        yield g, bits, adv


def draw_text(cv, glyphs, x, y, text):
    for word in text.split():
        for g, bits, adv in layout_word(parse_word(word), glyphs):
            draw_letter(cv, glyphs, x, y, g, bits)
            x -= adv
        x -= glyphs["L"][0].width
    return x


def text_width(glyphs, text):
    return sum(adv for w in text.split() for _, _, adv in layout_word(parse_word(w), glyphs)) \
        + glyphs["L"][0].width * len(text.split())


def sheet(glyphs, out, scale=4):
    L = glyphs["L"]
    cols, cw, ch = 8, 18, 24
    n = LETTERS
    cv = Canvas(cols * cw, ((n + cols - 1) // cols) * ch)
    for g in range(n):
        gl = L[g]
        ox, oy = (cols - 1 - g % cols) * cw, (g // cols) * ch
        # light frame of the cell width, the stroke row and the marker rows
        for p in range(gl.width):
            cv.plot(ox + 2 + p, oy + 3 + STROKE_ROW, 225)
        for j in range(ROWS):
            for p in range(gl.width):
                if gl.rows[j][p]:
                    cv.plot(ox + 2 + p, oy + 3 + j, 0)
        if gl.anchor:
            cv.plot(ox + 1 + gl.anchor, oy + 1, 120)
        if gl.width:
            cv.plot(ox + 3 + gl.width, oy + 3 + gl.top, 120)
            cv.plot(ox + 3 + gl.width, oy + 3 + 16 - gl.bottom, 170)
        for p in range(gl.width):
            cv.plot(ox + 2 + p, oy + 20, 200)
        # index as a row of ticks: tens long, units short
        for t in range(g // 10):
            cv.plot(ox + 2 + 2 * t, oy + 22, 90)
        for t in range(g % 10):
            cv.plot(ox + 2 + 2 * t, oy + 23, 160)
    cv.save(out, scale)


def words(glyphs, out, lines, scale=4):
    width = max(text_width(glyphs, t) for t in lines) + 8
    cv = Canvas(width, 30 * len(lines) + 4)
    for i, t in enumerate(lines):
        draw_text(cv, glyphs, width - 4, 30 * i, t)
    cv.save(out, scale)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "data", "arabfont.txt")
    if len(argv) < 2 or argv[1] not in ("check", "sheet", "words"):
        print(__doc__)
        return 2
    cmd = argv[1]
    if cmd == "check":
        glyphs, problems = read_font(argv[2] if len(argv) > 2 else default)
        faults = problems + check(glyphs)
        for f in faults:
            print(f)
        print(f"{len(faults)} faults")
        return 1 if faults else 0
    font = os.environ.get("ARABFONT", default)
    glyphs, _ = read_font(font)
    if cmd == "sheet":
        sheet(glyphs, argv[2], int(os.environ.get("SCALE", "4")))
    else:
        scale = int(os.environ.get("SCALE", "4"))
        lines = argv[3:]
        if lines[:1] == ["-f"]:
            lines = [l.strip() for l in open(lines[1], encoding="utf-8") if l.strip()]
        words(glyphs, argv[2], lines, scale)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
