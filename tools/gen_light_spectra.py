#!/usr/bin/env python3
"""Writes optics/SpectralTables.cpp, the compiled-in spectra of the light
kinds 8 to 14 (illuminants A, B, C, D55, D65, D75 and the three-band lamp) at
the 3-, 20-, 39- and 77-sample spectral modes, and the CIE 1931 2-degree
colour-matching values at the 20-, 39- and 77-sample grids.

Usage: tools/gen_light_spectra.py <folder with the CIE files> <output .cpp>

The output is committed; the build does not run this script. It prints to
standard error how the band means compare with the values the program keeps
as given, and the white of every table.

How the tables are made
- A sample of a regular grid stands for the band of light around it: the
  interval of one grid step centred on it, cut to 380..760 nm at the two
  ends, because the samplings describe light from 380 to 760 nm only. Its
  value is the mean of the published relative spectral power over that
  interval, the data taken as linear between its tabulated wavelengths.
- Some values are the program's own and are kept exactly: the 3-sample
  tables of every kind, the first three and last two 20 nm values of A, the
  first three 20 nm values of D65, and the lamp's whole 20 nm table.
- Every table at 20, 39 and 77 samples is then scaled so that its white has
  Y = 1 at that sampling: the sum of value x ybar over the grid equals the
  sum of ybar over the grid (the luminance of equal energy). Kept values are
  not scaled; the others take the whole correction.
- The lamp's 39- and 77-sample tables interpolate its 20 nm table linearly
  and are scaled the same way, so that the lamp has one colour at every
  sampling.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_cie_tables import read_it8  # noqa: E402

CMF_FILE = "CIE1931-2deg-XYZ.cmf"
FIRST_NM, LAST_NM = 380, 760
GRID_STEPS = {20: 20, 39: 10, 77: 5}  # sample count -> step in nm
CHANNELS = (435, 545, 700)            # the B, G and R samples of the 3-sample mode
# The material's band limits of the three channels, used only for the report.
CHANNEL_BANDS = ((380, 490), (490, 622), (622, 760))
# The columns of the program's CIE RGB -> XYZ matrix for B, G and R: the
# colour-matching values of the 3-sample mode.
CHANNEL_MATCHING = ((0.2, 0.01063, 0.98996), (0.31, 0.81237, 0.01002), (0.49, 0.177, 0.00002))

# Kinds 8 to 13 in kind order: name, data file.
ILLUMINANTS = [("A", "CIE-A.sp"), ("B", "CIE-B.sp"), ("C", "CIE-C.sp"),
               ("D55", "CIE-D55.sp"), ("D65", "CIE-D65.sp"), ("D75", "CIE-D75.sp")]
LAMP = "ThreeBandLamp"
KIND_NAMES = [name for name, _ in ILLUMINANTS] + [LAMP]

# The 3-sample tables (435, 545, 700 nm) of kinds 8 to 14, as the program
# keeps them.
KEPT_CHANNELS = {
    "A": (0.350378, 0.892066, 1.534396),
    "B": (0.851731, 0.991632, 1.047312),
    "C": (1.183839, 1.026120, 0.869075),
    "D55": (0.920547, 1.015343, 0.934351),
    "D65": (1.089369, 1.033431, 0.841197),
    "D75": (1.228111, 1.046049, 0.774952),
    LAMP: (1.127938, 1.023467, 0.884609),
}
# 20 nm values kept as given: {name: {wavelength: value}}.
KEPT_20NM = {
    "A": {380: 0.105895, 400: 0.14627, 420: 0.208541, 740: 2.194414, 760: 2.27811},
    "D65": {380: 0.52441, 400: 0.788073, 420: 0.923078},
}
LAMP_20NM = (0.042518877, 0.923441619, 0.525048109, 1.783430951, 1.080416462,
             1.054497816, 0.664898741, 0.414827386, 2.560825668, 0.409660733,
             0.658929197, 0.492281396, 2.044538129, 0.328212352, 0.186742781,
             0.09741874, 0.110313849, 0.228327226, 0.109154476, 0.085037754)

# Published CIE 1931 2-degree whites (Y = 100), for the report.
PUBLISHED_WHITES = {"A": (109.850, 100, 35.585), "B": (99.093, 100, 85.313),
                    "C": (98.074, 100, 118.232), "D55": (95.682, 100, 92.149),
                    "D65": (95.047, 100, 108.883), "D75": (94.972, 100, 122.638)}


class Curve:
    """Tabulated values, linear between the tabulated wavelengths."""

    def __init__(self, start, step, values):
        self.start, self.step, self.values = start, step, values

    @classmethod
    def from_file(cls, path, row=0):
        start, end, bands, rows = read_it8(path)
        return cls(start, (end - start) / (bands - 1), rows[row])

    def at(self, nm):
        i = (nm - self.start) / self.step
        k = min(max(int(i), 0), len(self.values) - 2)
        if i < -1e-9 or i > len(self.values) - 1 + 1e-9:
            raise ValueError(f"no data at {nm} nm")
        t = i - k
        return self.values[k] * (1 - t) + self.values[k + 1] * t

    def mean(self, lo, hi):
        """Exact mean of the linear interpolant over [lo, hi]."""
        knots = [lo]
        k = int((lo - self.start) // self.step) + 1
        while self.start + k * self.step < hi:
            knots.append(self.start + k * self.step)
            k += 1
        knots.append(hi)
        area = sum((b - a) * (self.at(a) + self.at(b)) / 2 for a, b in zip(knots, knots[1:]))
        return area / (hi - lo)


def grid(count):
    return list(range(FIRST_NM, LAST_NM + 1, GRID_STEPS[count]))


def band_means(curve, wavelengths, half):
    return [curve.mean(max(nm - half, FIRST_NM), min(nm + half, LAST_NM)) for nm in wavelengths]


def scale_to_unit_luminance(values, ybar, kept):
    """Scales the values not in `kept` (a set of indices) so that
    sum(value x ybar) = sum(ybar)."""
    target = sum(ybar) - sum(values[i] * ybar[i] for i in kept)
    free = sum(values[i] * ybar[i] for i in range(len(values)) if i not in kept)
    k = target / free
    return [v if i in kept else v * k for i, v in enumerate(values)], k


def white(values, matching, sums):
    return tuple(sum(v * m[c] for v, m in zip(values, matching)) / sums[c] for c in range(3))


def chromaticity(xyz):
    s = sum(xyz)
    return xyz[0] / s, xyz[1] / s


def report(text):
    print(text, file=sys.stderr)


def illuminant_tables(curve, name, cmf):
    tables, raw_means = {}, {}
    for count in (20, 39, 77):
        wavelengths = grid(count)
        means = band_means(curve, wavelengths, GRID_STEPS[count] / 2)
        kept = {}
        if count == 20:
            kept = {wavelengths.index(nm): v for nm, v in KEPT_20NM.get(name, {}).items()}
        values = [kept.get(i, m) for i, m in enumerate(means)]
        values, k = scale_to_unit_luminance(values, cmf[count][1], set(kept))
        tables[count] = values
        raw_means[count] = (means, k, kept)
    return tables, raw_means


def lamp_tables(cmf):
    tables = {20: list(LAMP_20NM)}
    lamp = Curve(FIRST_NM, 20, list(LAMP_20NM))
    for count in (39, 77):
        values = [lamp.at(nm) for nm in grid(count)]
        tables[count], _ = scale_to_unit_luminance(values, cmf[count][1], set())
    return tables


def report_kept_values(name, raw_means, curve):
    means, k, kept = raw_means[20]
    for i, given in sorted(kept.items()):
        ours = means[i] * k
        report(f"  {name} {grid(20)[i]} nm: given {given:.6f}, band mean {ours:.6f}, "
               f"{100 * (ours - given) / given:+.3f} %")
    # The 3-sample table as band means over the channel bands, scaled to Y = 1.
    bands = [curve.mean(lo, hi) for lo, hi in CHANNEL_BANDS]
    y = sum(b * m[1] for b, m in zip(bands, CHANNEL_MATCHING))
    ours = [b / y for b in bands]
    given = KEPT_CHANNELS[name]
    report(f"  {name} channels: given {given}, band means "
           f"({', '.join(f'{v:.6f}' for v in ours)}), "
           f"{', '.join(f'{100 * (o - g) / g:+.2f} %' for o, g in zip(ours, given))}")


def report_whites(name, tables, cmf):
    rows = [(3, white(KEPT_CHANNELS[name], CHANNEL_MATCHING, (1, 1, 1)))]
    for count in (20, 39, 77):
        rows.append((count, white(tables[count], list(zip(*cmf[count])), cmf[count + 1000])))
    for count, xyz in rows:
        x, y = chromaticity(xyz)
        line = f"  {name} at {count}: white ({xyz[0]:.6f}, {xyz[1]:.6f}, {xyz[2]:.6f}), x {x:.5f} y {y:.5f}"
        if name in PUBLISHED_WHITES:
            px, py = chromaticity(PUBLISHED_WHITES[name])
            line += f", published x {px:.5f} y {py:.5f}, off {x - px:+.5f} {y - py:+.5f}"
        report(line)


def emit_tables(out, name, entries, per_line=6):
    out.append(f"const double {name}[{len(entries)}][{len(entries[0])}] = {{")
    for values in entries:
        if len(values) <= per_line:
            out.append("    {" + ", ".join(repr(float(v)) for v in values) + "},")
            continue
        out.append("    {")
        for i in range(0, len(values), per_line):
            out.append("        " + ", ".join(repr(float(v)) for v in values[i:i + per_line]) + ",")
        out.append("    },")
    out.append("};")
    out.append("")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, output = sys.argv[1], sys.argv[2]
    cmf_curves = [Curve.from_file(os.path.join(folder, CMF_FILE), row) for row in range(3)]
    cmf = {}
    for count in (20, 39, 77):
        cmf[count] = [[c.at(nm) for nm in grid(count)] for c in cmf_curves]
        cmf[count + 1000] = [sum(channel) for channel in cmf[count]]

    tables = {}
    for name, file in ILLUMINANTS:
        curve = Curve.from_file(os.path.join(folder, file))
        tables[name], raw_means = illuminant_tables(curve, name, cmf)
        report_kept_values(name, raw_means, curve)
    tables[LAMP] = lamp_tables(cmf)
    for name in KIND_NAMES:
        report_whites(name, tables[name], cmf)

    out = ["// Generated by tools/gen_light_spectra.py from the CIE data files; do not edit.",
           "", '#include "optics/SpectralTables.h"', "", "namespace gem {", ""]
    out.append("// Kinds 8 to 14: " + ", ".join(KIND_NAMES) + ".")
    out.append("")
    emit_tables(out, "kIlluminantSpectra3", [KEPT_CHANNELS[n] for n in KIND_NAMES])
    for count in (20, 39, 77):
        emit_tables(out, f"kIlluminantSpectra{count}", [tables[n][count] for n in KIND_NAMES])
    for count in (20, 39, 77):
        triples = list(zip(*cmf[count]))
        out.append(f"const double kCieMatching{count}[{count}][3] = {{")
        for t in triples:
            out.append("    {" + ", ".join(repr(float(v)) for v in t) + "},")
        out.append("};")
        out.append("")
    out.append("}  // namespace gem")

    with open(output, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
