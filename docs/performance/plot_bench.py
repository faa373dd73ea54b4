#!/usr/bin/env python3
"""Draws the plots of docs/performance.md from the benchmarks' JSON output.

    plot_bench.py RESULTS_DIR OUTPUT_DIR

RESULTS_DIR holds the JSON files that `./orvex bench` writes (Google Benchmark's
--benchmark_out format, one file per benchmark program). Written into OUTPUT_DIR, as SVG:
  frame-paths.svg  frame time against box count for each drawing path of bench_frame_paths
                   (the engine's and the plain OpenGL programs'), log-log
  frame-peers.svg  ms per frame of the lit box grid by the engine's immediate path, Irrlicht and
                   OpenSceneGraph (bench_frame_peers), and the minimal immediate-mode program
                   of bench_frame where its results have the same box count
  load3ds.svg      3DS load speed in MB/s of bench_load3ds's readers (ztLoadS, lib3ds, assimp)
Where a benchmark ran with repetitions, its median is used; otherwise the median of its runs.
Needs only Python's standard library.
"""
import json
import math
import os
import statistics
import sys
from xml.sax.saxutils import escape

COLOURS = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b", "#17becf", "#7f7f7f"]
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load_runs(results_dir, program):
    """The benchmark entries of one program's JSON file, or [] when it is not there."""
    path = os.path.join(results_dir, program + ".json")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return json.load(f).get("benchmarks", [])


def median_by(runs, key, value):
    """{key(run): median of value(run)}, for each key from its median aggregates when it has
    any (runs with repetitions), else from its single runs."""
    medians, singles = {}, {}
    for r in runs:
        if r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median":
                medians.setdefault(key(r), []).append(value(r))
        elif not r.get("error_occurred"):
            singles.setdefault(key(r), []).append(value(r))
    groups = dict(singles)
    groups.update(medians)
    return {k: statistics.median(v) for k, v in groups.items()}


def nice_ticks(low, high, log):
    """Tick values covering low..high: decades and their 2 and 5 on a log axis."""
    if log:
        ticks = []
        for e in range(math.floor(math.log10(low)), math.ceil(math.log10(high)) + 1):
            for m in (1, 2, 5):
                v = m * 10 ** e
                if low <= v <= high:
                    ticks.append(v)
        return ticks
    step = 10 ** math.floor(math.log10(max(high - low, 1e-9)))
    while (high - low) / step > 8:
        step *= 2
    return [i * step for i in range(int(low // step), int(high // step) + 1) if low <= i * step <= high]


def label_of(v):
    return ("%g" % v) if v < 1e5 else ("%.0f" % v)


class Svg:
    """A small SVG canvas with a plot area and axes."""

    def __init__(self, width=780, height=440, left=80, right=230, top=40, bottom=60):
        self.w, self.h = width, height
        self.x0, self.x1, self.y0, self.y1 = left, width - right, height - bottom, top
        self.items = []

    def text(self, x, y, s, anchor="middle", size=13, rotate=None, weight="normal"):
        transform = ' transform="rotate(%d %g %g)"' % (rotate, x, y) if rotate else ""
        self.items.append('<text x="%g" y="%g" font-size="%d" text-anchor="%s" font-weight="%s"%s>%s</text>'
                          % (x, y, size, anchor, weight, transform, escape(s)))

    def line(self, x0, y0, x1, y1, colour="#000", width=1, dash=None):
        d = ' stroke-dasharray="%s"' % dash if dash else ""
        self.items.append('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g"%s/>'
                          % (x0, y0, x1, y1, colour, width, d))

    def rect(self, x, y, w, h, colour):
        self.items.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x, y, w, h, colour))

    def polyline(self, points, colour, dash=None):
        d = ' stroke-dasharray="%s"' % dash if dash else ""
        self.items.append('<polyline fill="none" stroke="%s" stroke-width="2"%s points="%s"/>'
                          % (colour, d, " ".join("%g,%g" % p for p in points)))
        for x, y in points:
            self.items.append('<circle cx="%g" cy="%g" r="3.5" fill="%s"/>' % (x, y, colour))

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
                    'font-family="DejaVu Sans, Liberation Sans, sans-serif">\n' % (self.w, self.h, self.w, self.h))
            f.write('<rect width="100%" height="100%" fill="#fff"/>\n')
            f.write("\n".join(self.items))
            f.write("\n</svg>\n")


def line_plot(path, title, xlabel, ylabel, series):
    """series: [(name, [(x, y), ...], dashed)], drawn on log-log axes."""
    xs = [x for _, pts, _ in series for x, _ in pts]
    ys = [y for _, pts, _ in series for _, y in pts]
    xlo, xhi = min(xs) / 1.3, max(xs) * 1.3
    ylo, yhi = min(ys) / 1.3, max(ys) * 1.3
    svg = Svg()
    sx = lambda x: svg.x0 + (math.log10(x) - math.log10(xlo)) / (math.log10(xhi) - math.log10(xlo)) * (svg.x1 - svg.x0)
    sy = lambda y: svg.y0 - (math.log10(y) - math.log10(ylo)) / (math.log10(yhi) - math.log10(ylo)) * (svg.y0 - svg.y1)
    for t in nice_ticks(ylo, yhi, True):
        svg.line(svg.x0, sy(t), svg.x1, sy(t), "#ddd")
        svg.text(svg.x0 - 8, sy(t) + 4, label_of(t), "end", 11)
    for t in sorted(set(xs)):
        svg.line(sx(t), svg.y0, sx(t), svg.y1, "#eee")
        svg.text(sx(t), svg.y0 + 18, label_of(t), "middle", 11)
    svg.line(svg.x0, svg.y0, svg.x1, svg.y0)
    svg.line(svg.x0, svg.y0, svg.x0, svg.y1)
    svg.text((svg.x0 + svg.x1) / 2, 24, title, size=15, weight="bold")
    svg.text((svg.x0 + svg.x1) / 2, svg.h - 18, xlabel)
    svg.text(22, (svg.y0 + svg.y1) / 2, ylabel, rotate=-90)
    for i, (name, pts, dashed) in enumerate(series):
        colour = COLOURS[i % len(COLOURS)]
        svg.polyline([(sx(x), sy(y)) for x, y in sorted(pts)], colour, "6 4" if dashed else None)
        ly = svg.y1 + 10 + 22 * i
        svg.line(svg.x1 + 16, ly, svg.x1 + 44, ly, colour, 2, "6 4" if dashed else None)
        svg.text(svg.x1 + 50, ly + 4, name, "start", 12)
    svg.write(path)


def bar_plot(path, title, ylabel, groups):
    """groups: [(group name, [(bar name, value), ...])], bars side by side within a group."""
    names = []
    for _, bars in groups:
        for n, _ in bars:
            if n not in names:
                names.append(n)
    top = max(v for _, bars in groups for _, v in bars) * 1.15
    svg = Svg()
    sy = lambda v: svg.y0 - v / top * (svg.y0 - svg.y1)
    for t in nice_ticks(0, top, False):
        svg.line(svg.x0, sy(t), svg.x1, sy(t), "#ddd")
        svg.text(svg.x0 - 8, sy(t) + 4, label_of(t), "end", 11)
    svg.line(svg.x0, svg.y0, svg.x1, svg.y0)
    svg.line(svg.x0, svg.y0, svg.x0, svg.y1)
    svg.text((svg.x0 + svg.x1) / 2, 24, title, size=15, weight="bold")
    svg.text(22, (svg.y0 + svg.y1) / 2, ylabel, rotate=-90)
    slot = (svg.x1 - svg.x0) / len(groups)
    bar = slot * 0.8 / max(len(bars) for _, bars in groups)
    for g, (group, bars) in enumerate(groups):
        # A group's bars side by side about its centre, each in its reader's colour.
        left = svg.x0 + g * slot + (slot - bar * len(bars)) / 2
        for i, (n, v) in enumerate(bars):
            colour = COLOURS[names.index(n) % len(COLOURS)]
            svg.rect(left + i * bar, sy(v), bar * 0.9, svg.y0 - sy(v), colour)
            svg.text(left + i * bar + bar * 0.45, sy(v) - 4, "%.0f" % v, size=10)
        svg.text(svg.x0 + g * slot + slot / 2, svg.y0 + 20, group)
    for i, n in enumerate(names):
        ly = svg.y1 + 10 + 22 * i
        svg.rect(svg.x1 + 16, ly - 7, 28, 12, COLOURS[i % len(COLOURS)])
        svg.text(svg.x1 + 50, ly + 4, n, "start", 12)
    svg.write(path)


FRAME_NAMES = {"immediate": "engine, immediate mode", "arrays": "engine, client arrays",
               "buffers": "engine, buffer objects", "plain arrays": "plain GL, client arrays",
               "plain buffers": "plain GL, buffer objects", "plain floor": "plain GL, one buffer",
               "batched": "engine, static batch", "same picture floor": "plain GL, one call per material",
               "same calls merged": "plain GL, merged by hand, engine's calls"}


def frame_paths(results_dir, out_dir):
    runs = load_runs(results_dir, "bench_frame_paths")
    if not runs:
        return None
    ms = lambda r: r["real_time"] * UNIT_MS.get(r.get("time_unit", "ns"), 1e-6)
    times = median_by(runs, lambda r: (r.get("label", r["name"]), int(r.get("boxes", 0))), ms)
    series = {}
    for (label, boxes), t in times.items():
        if boxes > 0:  # the alternating pairs report no box count: they are tabled, not plotted
            series.setdefault(label, []).append((boxes, t))
    order = [k for k in FRAME_NAMES if k in series] + sorted(k for k in series if k not in FRAME_NAMES)
    path = os.path.join(out_dir, "frame-paths.svg")
    line_plot(path, "One frame of the default scene, 800 x 600", "boxes", "frame time (ms)",
              [(FRAME_NAMES.get(k, k), series[k], k.startswith("plain")) for k in order])
    return path


PEER_NAMES = [("BM_OrvexFrame", "engine, immediate mode"), ("BM_OrvexFrame/batched", "engine, static batch"),
              ("BM_MinimalGLFrame", "minimal program"),
              ("BM_IrrlichtFrame", "Irrlicht"), ("BM_OsgFrame", "OpenSceneGraph")]


def frame_peers(results_dir, out_dir):
    runs = load_runs(results_dir, "bench_frame_peers")
    if not runs:
        return None
    # The minimal program's framed view (argument 0) from bench_frame, at whatever grid it ran.
    runs += [r for r in load_runs(results_dir, "bench_frame")
             if r.get("run_name", r["name"]).startswith("BM_MinimalGLFrame/0/")]
    ms = lambda r: r["real_time"] * UNIT_MS.get(r.get("time_unit", "ns"), 1e-6)
    def base(r):
        # BM_OrvexFrame/GRID/BATCHED: the batched engine is a series of its own.
        parts = r.get("run_name", r["name"]).split("/")
        if parts[0] == "BM_OrvexFrame" and len(parts) > 2 and parts[2] == "1":
            return "BM_OrvexFrame/batched"
        return parts[0]
    times = median_by([r for r in runs if r.get("boxes")], lambda r: (base(r), int(r["boxes"])), ms)
    groups = []
    for boxes in sorted({b for _, b in times}):
        bars = [(name, times[(key, boxes)]) for key, name in PEER_NAMES if (key, boxes) in times]
        if bars:
            groups.append(("%d boxes" % boxes, bars))
    if not groups:
        return None
    path = os.path.join(out_dir, "frame-peers.svg")
    bar_plot(path, "The lit box grid, 800 x 600: engine and peers", "ms per frame (lower is faster)", groups)
    return path


LOAD_NAMES = [("ReadIntoMemory", "reading the file only"), ("ZtLoadSFile", "ztLoadS, file"),
              ("ZtLoadSMemory", "ztLoadS, memory"), ("ZtLoadS", "ztLoadS, memory"), ("Lib3ds", "lib3ds"),
              ("Assimp", "assimp, no post-processing")]


def load3ds(results_dir, out_dir):
    runs = load_runs(results_dir, "bench_load3ds")
    if not runs:
        return None
    base = lambda r: r.get("run_name", r["name"]).split("/")[0]
    speeds = median_by([r for r in runs if "bytes_per_second" in r], base, lambda r: r["bytes_per_second"] / 1e6)
    groups = []
    for prefix, group in (("BM_Large", "generated large scene"), ("BM_Samples", "sample files")):
        bars = []
        for suffix, name in LOAD_NAMES:
            if prefix + suffix in speeds:
                bars.append((name, speeds[prefix + suffix]))
        if bars:
            groups.append((group, bars))
    if not groups:
        return None
    path = os.path.join(out_dir, "load3ds.svg")
    bar_plot(path, "Loading 3DS scenes", "MB/s (higher is faster)", groups)
    return path


def main():
    if len(sys.argv) != 3:
        print("plot_bench.py: expected RESULTS_DIR OUTPUT_DIR", file=sys.stderr)
        return 2
    results_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    written = [p for p in (frame_paths(results_dir, out_dir), frame_peers(results_dir, out_dir),
                           load3ds(results_dir, out_dir)) if p]
    if not written:
        print("plot_bench.py: no bench_frame_paths.json or bench_load3ds.json in %s: run ./orvex bench first"
              % results_dir, file=sys.stderr)
        return 1
    for p in written:
        print(p)
    return 0


if __name__ == "__main__":
    sys.exit(main())
