#!/usr/bin/env python3
"""Generates the fixed facet model of the demonstration stone DEMODIAM1.

The stone is our own design: a convex oval "mixed cut" built as the
intersection of 133 half-spaces, so every facet is planar and the solid is
convex and closed by construction. Facets are arranged in rings whose
azimuths alternate by half a step (a brick pattern), which keeps every
vertex where exactly three facets meet, except the pointed culet where the
eight pavilion mains meet. That gives exactly 257 vertices, 388 edges and
133 facets (V - E + F = 2), with the 14-sided table as the largest facet.

The round design is stretched to the stone's extents afterwards (an affine
map keeps planes planar and the solid convex): x within +-4.364453, y within
+-3.357272, z from -1.262707 (table, toward -z in the cut's own frame) to
3.706055 (culet).

Usage: make_demo_stone.py > ../DemoDiam1Data.cpp
"""

import math
import sys

X_EXTENT = 4.364453
Y_EXTENT = 3.357272
Z_TABLE = -1.262707
Z_CULET = 3.706055


def crown(theta_deg, phi_deg, rho):
    t, p = math.radians(theta_deg), math.radians(phi_deg)
    n = (math.sin(t) * math.cos(p), math.sin(t) * math.sin(p), -math.cos(t))
    return n, rho * math.sin(t)


def pavilion(theta_deg, phi_deg, rho):
    t, p = math.radians(theta_deg), math.radians(phi_deg)
    n = (math.sin(t) * math.cos(p), math.sin(t) * math.sin(p), math.cos(t))
    return n, rho * math.sin(t)


def ring(count, offset, make):
    step = 360.0 / count
    return [make((k + offset) * step) for k in range(count)]


def design():
    main_theta, main_rho = 41.0, 1.02
    culet_z = main_rho * math.tan(math.radians(main_theta))
    girdle = lambda p: ((math.cos(math.radians(p)), math.sin(math.radians(p)), 0.0), 1.0)
    planes = [((0.0, 0.0, -1.0), 0.36)]                           # table
    planes += ring(14, 0.0, lambda p: crown(15.0, p, 1.42))       # stars
    planes += ring(14, 0.5, lambda p: crown(29.0, p, 1.135))      # bezels
    planes += ring(28, 0.5, lambda p: crown(40.0, p, 1.035))      # upper halves
    planes += ring(28, 0.0, girdle)                                # girdle
    planes += ring(28, 0.5, lambda p: pavilion(43.0, p, 1.01))    # lower halves
    planes += ring(12, 0.0, lambda p: pavilion(42.0, p, 1.015))   # pavilion breaks
    # The eight mains pass exactly through the culet point (0, 0, culet_z).
    mains = ring(8, 0.0, lambda p: pavilion(main_theta, p, main_rho))
    planes += [(n, culet_z * n[2]) for n, _ in mains]
    return planes


def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def unit(a): return mul(a, 1.0 / math.sqrt(dot(a, a)))


def face_polygon(i, planes):
    n, d = planes[i]
    helper = (1.0, 0.0, 0.0) if abs(n[0]) < 0.9 else (0.0, 1.0, 0.0)
    u = unit(cross(helper, n))
    v = cross(n, u)
    c = mul(n, d)
    big = 10.0
    poly = [add(c, add(mul(u, su * big), mul(v, sv * big))) for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    for j, (m, e) in enumerate(planes):
        if j == i or not poly:
            continue
        out = []
        for k in range(len(poly)):
            a, b = poly[k], poly[(k + 1) % len(poly)]
            fa, fb = dot(m, a) - e, dot(m, b) - e
            if fa <= 0:
                out.append(a)
            if (fa < 0 < fb) or (fb < 0 < fa):
                out.append(add(a, mul(sub(b, a), fa / (fa - fb))))
        poly = out
    return poly


def build():
    planes = design()
    points, faces = [], []
    tol = 1e-9

    def index_of(p):
        for k, q in enumerate(points):
            if max(abs(p[0] - q[0]), abs(p[1] - q[1]), abs(p[2] - q[2])) < tol:
                return k
        points.append(p)
        return len(points) - 1

    for i in range(len(planes)):
        loop = []
        for p in face_polygon(i, planes):
            k = index_of(p)
            if not loop or loop[-1] != k:
                loop.append(k)
        while len(loop) > 1 and loop[0] == loop[-1]:
            loop.pop()
        if len(loop) < 3:
            sys.exit("plane %d is redundant" % i)
        faces.append(loop)
    return points, faces


def stretch(points):
    xs = max(abs(p[0]) for p in points)
    ys = max(abs(p[1]) for p in points)
    zmin = min(p[2] for p in points)
    zmax = max(p[2] for p in points)
    zs = (Z_CULET - Z_TABLE) / (zmax - zmin)
    return [(p[0] * X_EXTENT / xs, p[1] * Y_EXTENT / ys, Z_TABLE + (p[2] - zmin) * zs) for p in points]


def check(points, faces):
    edges = {}
    for f, loop in enumerate(faces):
        for k in range(len(loop)):
            a, b = loop[k], loop[(k + 1) % len(loop)]
            if (a, b) in edges:
                sys.exit("edge used twice in one direction")
            edges[(a, b)] = f
    for (a, b) in edges:
        if (b, a) not in edges:
            sys.exit("open edge")
    v, e, f = len(points), len(edges) // 2, len(faces)
    sizes = sorted(len(l) for l in faces)
    if (v, e, f) != (257, 388, 133) or sizes[-1] != 14 or sizes[-2] >= 14 or len(faces[0]) != 14:
        sys.exit("counts V=%d E=%d F=%d sizes %s" % (v, e, f, sizes))
    for loop in faces:  # convex: every vertex on the inner side of every facet plane
        p0, p1, p2 = points[loop[0]], points[loop[1]], points[loop[2]]
        n = unit(cross(sub(p1, p0), sub(p2, p0)))
        for q in points:
            if dot(n, sub(q, p0)) > 1e-9:
                sys.exit("not convex")
    return sum(len(l) + 1 for l in faces) + 1


def main():
    points, faces = build()
    points = stretch(points)
    entries = check(points, faces)
    out = sys.stdout
    out.write("// Generated by cuts/data/make_demo_stone.py; do not edit.\n")
    out.write("// The fixed facet model of the demonstration stone: %d vertices, %d facets,\n" % (len(points), len(faces)))
    out.write("// %d template entries (closing repeats and the end mark included).\n\n" % entries)
    out.write('#include "cuts/DemoDiam1.h"\n\n')
    out.write("const std::uint16_t DEMODIAM1::kTemplate[%d] = {\n" % entries)
    for loop in faces:
        out.write("    " + ", ".join(str(k) for k in loop + [loop[0]]) + ",\n")
    out.write("    0xFFFF,\n};\n\n")
    out.write("const double DEMODIAM1::kVertices[%d][3] = {\n" % len(points))
    for p in points:
        out.write("    {%s, %s, %s},\n" % tuple(repr(c) for c in p))
    out.write("};\n")


if __name__ == "__main__":
    main()
