#!/usr/bin/env python3
"""Build program.ico: a yellow folder with a blue monitor in front of it.

Sizes under 40 px only get the monitor; the folder turns to mush that small.
Every image is drawn oversampled with ImageMagick and box-filtered down, and
the small monitors are laid out on whole pixels of their target size so the
edges stay crisp instead of smearing across two pixels.

The ICO container is written here rather than by ImageMagick so that the
directory fields (32 bpp, 1 plane) and the entry layout are exactly what the
Windows resource compiler and LoadImage expect.

Usage: make-icon.py OUTPUT.ico [PREVIEW_DIR]
"""

import math
import os
import struct
import subprocess
import sys
import tempfile

SIZES = [256, 64, 48, 40, 32, 24, 20, 16]
PNG_MIN = 256  # sizes at or above this go in as PNG, like Windows' own icons

# PNG output without timestamps or colour chunks, so reruns give equal bytes
# and loaders that honour gAMA don't shift the colours.
PNG_OPTS = ["-strip", "-define", "png:exclude-chunk=all"]

FOLDER_BACK = "#E3A82B"
FOLDER_FRONT_TOP = "#FAD45A"
FOLDER_FRONT_BOTTOM = "#F2BC2E"
FOLDER_LINE = "#B97F12"
FOLDER_HILITE = "#FFE9A3"
PAPER = "#FFFFFF"
PAPER_LINE = "#D9D2C0"
BEZEL = "#1E3354"
BEZEL_LINE = "#111E33"
STAND = "#3A557E"
SCREEN_TOP = "#55AEFF"
SCREEN_BOTTOM = "#1762D2"


def gradient(name, x0, y0, x1, y1, top, bottom):
    return [
        "push defs",
        f"push gradient '{name}' linear {x0:g},{y0:g} {x1:g},{y1:g}",
        f"stop-color '{top}' 0",
        f"stop-color '{bottom}' 1",
        "pop gradient",
        "pop defs",
    ]


def rounded_path(x0, y0, x1, y1, r):
    return (f"path 'M {x0 + r:g},{y0:g} L {x1 - r:g},{y0:g} "
            f"Q {x1:g},{y0:g} {x1:g},{y0 + r:g} L {x1:g},{y1 - r:g} "
            f"Q {x1:g},{y1:g} {x1 - r:g},{y1:g} L {x0 + r:g},{y1:g} "
            f"Q {x0:g},{y1:g} {x0:g},{y1 - r:g} L {x0:g},{y0 + r:g} "
            f"Q {x0:g},{y0:g} {x0 + r:g},{y0:g} Z'")


# ---------------------------------------------------------------------------
# Large artwork, laid out on a 256 unit grid.

def rnd(v):
    return math.floor(v + 0.5)


class Grid:
    """Maps 256-grid units to oversampled canvas coordinates.

    At 40-64 px a design unit is a fraction of a pixel, so outlines are
    snapped to pixel centres and plain fills to pixel boundaries; otherwise
    every edge lands between two pixels and the icon looks out of focus.
    """

    def __init__(self, size, over):
        self.f = size / 256        # target pixels per unit
        self.over = over           # canvas pixels per target pixel

    def px(self, v):               # unsnapped lengths, radii, gradients
        return v * self.f * self.over

    def edge(self, v):
        return rnd(v * self.f) * self.over

    def line(self, v, width_px):
        o = 0.5 if rnd(width_px) % 2 else 0.0
        return (rnd(v * self.f - o) + o) * self.over


def folder_mvg(g, lw_px):
    """Folder back with tab, a sheet of paper, and the front flap."""
    L = lambda v: f"{g.line(v, lw_px):g}"  # noqa: E731
    P = lambda v: f"{g.px(v):g}"           # noqa: E731
    out = ["stroke-linejoin round", f"stroke-width {lw_px * g.over:g}",
           f"stroke '{FOLDER_LINE}'", f"fill '{FOLDER_BACK}'"]
    # Back panel and tab as one outline so the stroke has no seam.
    out.append(
        "path '"
        f"M {L(30)},{L(34)} L {L(90)},{L(34)} Q {L(98)},{L(34)} {L(103)},{L(40)} "
        f"L {L(112)},{L(52)} L {L(228)},{L(52)} Q {L(240)},{L(52)} {L(240)},{L(64)} "
        f"L {L(240)},{L(200)} Q {L(240)},{L(212)} {L(228)},{L(212)} "
        f"L {L(28)},{L(212)} Q {L(16)},{L(212)} {L(16)},{L(200)} "
        f"L {L(16)},{L(48)} Q {L(16)},{L(34)} {L(30)},{L(34)} Z'")
    # A sheet peeking out gives the folder depth; its grey edge only
    # survives at full size.
    paper_stroke = (f"stroke '{PAPER_LINE}'", f"stroke-width {g.px(2):g}") \
        if g.f >= 1 else ("stroke none",)
    out += [*paper_stroke, f"fill '{PAPER}'",
            rounded_path(g.edge(30), g.edge(62), g.edge(226), g.edge(150), g.px(5))]
    # Gradients repeat past their end points, so span the snapped shape.
    out += gradient("front", 0, g.line(76, lw_px), 0, g.line(218, lw_px) + g.over,
                    FOLDER_FRONT_TOP, FOLDER_FRONT_BOTTOM)
    out += [f"stroke '{FOLDER_LINE}'", f"stroke-width {lw_px * g.over:g}",
            "fill 'url(#front)'",
            rounded_path(g.line(16, lw_px), g.line(76, lw_px), g.line(240, lw_px),
                         g.line(218, lw_px), g.px(12))]
    # Light catching the top edge of the flap.
    top = g.line(76, lw_px) + (lw_px / 2) * g.over
    out += ["stroke none", f"fill '{FOLDER_HILITE}'",
            rounded_path(g.edge(22), top + g.edge(2), g.edge(234),
                         top + max(g.over, g.edge(8)), g.px(3))]
    return out


MON = dict(x0=100, y0=110, x1=248, y1=208, side=10, chin=16, r=11,
           neck_w=22, neck_h=14, base_w=76, base_h=12)


def monitor_silhouette_mvg(g, m):
    cx = (m["x0"] + m["x1"]) / 2
    ny1 = m["y1"] + m["neck_h"]
    return ["stroke none", "fill black",
            rounded_path(g.px(m["x0"]), g.px(m["y0"]), g.px(m["x1"]), g.px(m["y1"]),
                         g.px(m["r"])),
            f"rectangle {g.px(cx - m['neck_w'] / 2):g},{g.px(m['y1'] - 2):g} "
            f"{g.px(cx + m['neck_w'] / 2):g},{g.px(ny1 + 2):g}",
            rounded_path(g.px(cx - m["base_w"] / 2), g.px(ny1), g.px(cx + m["base_w"] / 2),
                         g.px(ny1 + m["base_h"]), g.px(m["base_h"] / 2))]


def monitor_mvg(g, lw_px, m=MON):
    L = lambda v: g.line(v, lw_px)  # noqa: E731
    cx = (m["x0"] + m["x1"]) / 2
    ny1 = m["y1"] + m["neck_h"]
    sx0, sy0 = m["x0"] + m["side"], m["y0"] + m["side"]
    sx1, sy1 = m["x1"] - m["side"], m["y1"] - m["chin"]
    out = ["stroke none", f"fill '{STAND}'",
           f"rectangle {g.edge(cx - m['neck_w'] / 2):g},{g.edge(m['y1'] - 2):g} "
           f"{g.edge(cx + m['neck_w'] / 2) - 1:g},{g.edge(ny1 + 2) - 1:g}",
           f"stroke '{BEZEL_LINE}'", f"stroke-width {lw_px * g.over:g}",
           f"fill '{BEZEL}'",
           rounded_path(L(cx - m["base_w"] / 2), L(ny1), L(cx + m["base_w"] / 2),
                        L(ny1 + m["base_h"]), g.px(m["base_h"] / 2)),
           rounded_path(L(m["x0"]), L(m["y0"]), L(m["x1"]), L(m["y1"]), g.px(m["r"]))]
    out += gradient("screen", 0, g.edge(sy0), 0, g.edge(sy1) + g.over, SCREEN_TOP, SCREEN_BOTTOM)
    out += ["stroke none", "fill 'url(#screen)'",
            rounded_path(g.edge(sx0), g.edge(sy0), g.edge(sx1) - 1, g.edge(sy1) - 1,
                         g.px(3))]
    # Diagonal sheen across the upper left of the glass.
    w = sx1 - sx0
    out += ["fill '#FFFFFF'", "fill-opacity 0.16",
            f"polygon {g.edge(sx0):g},{g.edge(sy0):g} "
            f"{g.px(sx0 + w * 0.62):g},{g.edge(sy0):g} "
            f"{g.px(sx0 + w * 0.30):g},{g.edge(sy1) - 1:g} "
            f"{g.edge(sx0):g},{g.edge(sy1) - 1:g}",
            "fill-opacity 1"]
    if g.f >= 1:
        # Power light on the chin; scaled down it is just a smudge.
        y = g.px(sy1 + m["chin"] / 2)
        out += [f"fill '{SCREEN_TOP}'",
                f"circle {g.px(cx):g},{y:g} {g.px(cx + 2.2):g},{y:g}"]
    return out


def render_large(size, path):
    # Oversample by a whole factor of the target so the box filter averages
    # exact blocks; 256 px only needs a little help.
    over = 4 if size >= 256 else 16
    big = size * over
    g = Grid(size, over)
    # Outlines never thinner than one target pixel, or they fade at 40/48 px.
    folder_lw = max(1, rnd(4 * g.f))
    monitor_lw = max(1, rnd(2 * g.f))
    shadow = monitor_silhouette_mvg(g, dict(MON, x0=MON["x0"] - 3, y0=MON["y0"] + 2,
                                            x1=MON["x1"] - 1, y1=MON["y1"] + 4))
    cmd = ["convert", "-size", f"{big}x{big}", "xc:none",
           "-draw", "\n".join(folder_mvg(g, folder_lw)),
           "(", "-size", f"{big}x{big}", "xc:none", "-draw", "\n".join(shadow),
           "-channel", "A", "-evaluate", "multiply", "0.35", "+channel",
           "-blur", f"0x{g.px(3):g}", ")", "-composite",
           "-draw", "\n".join(monitor_mvg(g, monitor_lw)),
           "-filter", "Box", "-resize", f"{size}x{size}",
           *PNG_OPTS, f"PNG32:{path}"]
    subprocess.run(cmd, check=True)


# ---------------------------------------------------------------------------
# Small monitor, laid out on the target pixel grid.

def small_monitor_layout(n):
    """Whole-pixel geometry for an n x n monitor glyph."""
    u = 1 if n < 32 else 2             # bezel thickness in pixels
    x0, x1 = u, n - u                  # bezel spans nearly the full width
    bezel_h = round((x1 - x0) * 0.70)
    neck_h = 1 if n < 24 else (2 if n < 32 else 3)
    base_h = u
    total = bezel_h + neck_h + base_h
    y0 = (n - total) // 2
    y1 = y0 + bezel_h
    chin = u + (1 if n >= 24 else 0)   # a monitor reads better with a chin
    neck_w = max(2, round(n / 8)) // 2 * 2
    base_w = round(n / 2) // 2 * 2
    return dict(x0=x0, y0=y0, x1=x1, y1=y1, side=u, chin=chin,
                neck_w=neck_w, neck_h=neck_h, base_w=base_w, base_h=base_h, u=u)


def small_monitor_mvg(n, k):
    L = small_monitor_layout(n)
    cx = n / 2
    sx0, sy0 = L["x0"] + L["side"], L["y0"] + L["side"]
    sx1, sy1 = L["x1"] - L["side"], L["y1"] - L["chin"]
    ny1 = L["y1"] + L["neck_h"]

    def box(x0, y0, x1, y1, r=0):
        # ImageMagick fills one pixel past a shape's right and bottom edge;
        # pull those in so each shape covers whole target pixels exactly.
        return rounded_path(x0 * k, y0 * k, x1 * k - 1, y1 * k - 1, r * k)

    corner = 0.5 if n < 24 else 1.0
    out = ["stroke none",
           f"fill '{STAND}'",
           box(cx - L["neck_w"] / 2, L["y1"], cx + L["neck_w"] / 2, ny1),
           f"fill '{BEZEL}'",
           box(cx - L["base_w"] / 2, ny1, cx + L["base_w"] / 2, ny1 + L["base_h"],
               L["base_h"] * 0.45),
           box(L["x0"], L["y0"], L["x1"], L["y1"], corner)]
    out += gradient("screen", 0, sy0 * k, 0, sy1 * k + k / 2, SCREEN_TOP, SCREEN_BOTTOM)
    out += ["fill 'url(#screen)'", box(sx0, sy0, sx1, sy1)]
    if n >= 24:
        w = sx1 - sx0
        out += ["fill '#FFFFFF'", "fill-opacity 0.14",
                f"polygon {sx0 * k:g},{sy0 * k:g} {(sx0 + w * 0.62) * k:g},{sy0 * k:g} "
                f"{(sx0 + w * 0.30) * k:g},{sy1 * k - 1:g} {sx0 * k:g},{sy1 * k - 1:g}"]
    return out


def render_small(n, path):
    k = 16
    big = n * k
    cmd = ["convert", "-size", f"{big}x{big}", "xc:none",
           "-draw", "\n".join(small_monitor_mvg(n, k)),
           "-filter", "Box", "-resize", f"{n}x{n}",
           *PNG_OPTS, f"PNG32:{path}"]
    subprocess.run(cmd, check=True)


# ---------------------------------------------------------------------------
# ICO container.

def rgba_of(path, n):
    data = subprocess.run(["convert", path, "-depth", "8", "RGBA:-"],
                          check=True, stdout=subprocess.PIPE).stdout
    if len(data) != n * n * 4:
        raise SystemExit(f"{path}: expected {n}x{n} RGBA, got {len(data)} bytes")
    return data


def bmp_entry(rgba, n):
    """BITMAPINFOHEADER + bottom-up BGRA + 1 bpp AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for y in range(n - 1, -1, -1):
        row = rgba[y * n * 4:(y + 1) * n * 4]
        for x in range(n):
            r, g, b, a = row[x * 4:x * 4 + 4]
            xor += bytes((b, g, r, a))
    stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in range(n - 1, -1, -1):
        bits = bytearray(stride)
        for x in range(n):
            if rgba[(y * n + x) * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(xor) + bytes(mask)


def write_ico(out_path, images):
    """images: list of (size, entry bytes)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory, blobs = b"", b""
    for n, blob in images:
        dim = 0 if n >= 256 else n
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32,
                                 len(blob), offset)
        offset += len(blob)
        blobs += blob
    with open(out_path, "wb") as f:
        f.write(head + directory + blobs)


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    out = sys.argv[1]
    preview = sys.argv[2] if len(sys.argv) == 3 else None
    with tempfile.TemporaryDirectory() as tmp:
        images = []
        for n in SIZES:
            png = os.path.join(tmp, f"icon-{n}.png")
            if n >= 40:
                render_large(n, png)
            else:
                render_small(n, png)
            if preview:
                os.makedirs(preview, exist_ok=True)
                with open(png, "rb") as src, \
                        open(os.path.join(preview, f"icon-{n}.png"), "wb") as dst:
                    dst.write(src.read())
            if n >= PNG_MIN:
                with open(png, "rb") as f:
                    images.append((n, f.read()))
            else:
                images.append((n, bmp_entry(rgba_of(png, n), n)))
        write_ico(out, images)


if __name__ == "__main__":
    main()
