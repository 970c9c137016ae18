"""Small helpers for writing SVG drawings as text and rendering them to PNG with rsvg-convert."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math

from palette import INK


def fmt(v):
    """Short number text so the SVG stays readable."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{fmt(v)}"')
    return " ".join(out)


def doc(w, h, body, defs="", view=None):
    vb = view or f"0 0 {w} {h}"
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="{vb}">{d}{body}</svg>\n')


def rect(x, y, w, h, fill, rx=0, stroke=INK, sw=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, stroke_linejoin="round" if sw else None, **kw)}/>'


def circle(cx, cy, r, fill, stroke=INK, sw=0, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=0, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw)}/>'


def path(d, fill="none", stroke=INK, sw=0, cap="round", join="round", **kw):
    return (f'<path {attrs(d=d, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, stroke_linecap=cap if sw else None, stroke_linejoin=join if sw else None, **kw)}/>')


def line(x1, y1, x2, y2, stroke=INK, sw=4, cap="round", **kw):
    return f'<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=sw, stroke_linecap=cap, **kw)}/>'


def poly(points, fill, stroke=INK, sw=0, **kw):
    pts = " ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in points)
    return f'<polygon {attrs(points=pts, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, stroke_linejoin="round" if sw else None, **kw)}/>'


def polyline(points, stroke, sw, **kw):
    pts = " ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in points)
    return f'<polyline {attrs(points=pts, fill="none", stroke=stroke, stroke_width=sw, stroke_linecap="round", stroke_linejoin="round", **kw)}/>'


def group(body, transform=None, **kw):
    return f'<g {attrs(transform=transform, **kw)}>{body}</g>'


def text(x, y, s, size, fill=INK, weight="bold", anchor="middle", stroke=None, sw=0, family="Arimo", **kw):
    esc = s.replace("&", "&amp;").replace("<", "&lt;")
    paint = f'stroke="{stroke}" stroke-width="{fmt(sw)}" stroke-linejoin="round" paint-order="stroke"' if stroke else ""
    return (f'<text {attrs(x=x, y=y, font_family=family, font_size=size, font_weight=weight, text_anchor=anchor, fill=fill, **kw)} {paint}>{esc}</text>')


def star(cx, cy, r_out, r_in, n, rot=0.0):
    """Points of an n-pointed star, first point straight up turned by rot degrees."""
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"{"" if a is None else f" stop-opacity=" + chr(34) + fmt(a) + chr(34)}/>'
                for o, c, a in (st if len(st) == 3 else (st[0], st[1], None) for st in stops))
    return f'<linearGradient id="{id_}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}">{s}</linearGradient>'


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"{"" if a is None else f" stop-opacity=" + chr(34) + fmt(a) + chr(34)}/>'
                for o, c, a in (st if len(st) == 3 else (st[0], st[1], None) for st in stops))
    return f'<radialGradient id="{id_}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}">{s}</radialGradient>'


def blur(id_, dev):
    return (f'<filter id="{id_}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{fmt(dev)}"/></filter>')


def halo(id_, radius, colour, opacity):
    """A filter that lays a light band of `radius` pixels around everything drawn with it."""
    return (f'<filter id="{id_}" x="-20%" y="-20%" width="140%" height="140%">'
            f'<feMorphology in="SourceAlpha" operator="dilate" radius="{fmt(radius)}" result="grown"/>'
            f'<feFlood flood-color="{colour}" flood-opacity="{fmt(opacity)}"/>'
            f'<feComposite in2="grown" operator="in" result="band"/>'
            f'<feMerge><feMergeNode in="band"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def text_size(label, width, height, max_size, em=0.78):
    """Font size at which a bold caps label fits width (Arimo Bold caps average under 0.78 em)."""
    return min(max_size, height, width / max(1, len(label) * em))
