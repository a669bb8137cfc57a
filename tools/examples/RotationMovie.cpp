#include "RotationMovie.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "document/MoviePath.h"
#include "geometry/Quaternion.h"
#include "tests/support/GemRecordWriter.h"

namespace gem::examples {
namespace {

// The stone spans this share of the frame's side.
constexpr double kStoneShare = 0.9;
// Each pixel is the mean of this many samples across and down.
constexpr int kSamples = 3;
// The stone's middle lies this far (pixels) off the samples' grid, so that
// no sample falls on the edges that run through the middle (where it would
// count for the facets on both sides).
constexpr double kOffTheSamples = 0.0137;
constexpr int kPaletteEntries = 256;
// The palette's greys lean a little toward blue, as a diamond's light does.
constexpr double kGreenShare = 0.96, kRedShare = 0.92;
constexpr std::uint32_t kFrameDelay = 83;

// The lights the crown's facets mirror toward the viewer (the viewer on +z):
// direction toward the light, how bright, how narrow its highlight. The
// bezels and halves mirror the viewer's line into low lights round the
// stone, the table into the light overhead.
struct Highlight {
  Vector3d direction;
  double brightness, narrowness;
};
const std::array<Highlight, 4> kCrownLights = {{
    {Vector3d(0.80, 0.46, 0.38), 1.0, 18.0},
    {Vector3d(-0.80, 0.46, 0.38), 0.8, 18.0},
    {Vector3d(0.0, -0.92, 0.38), 0.9, 18.0},
    {Vector3d(0.0, 0.0, 1.0), 0.3, 6.0},
}};
// The pavilion shows through the crown: each of its facets light or dark
// by where it faces, so that the mains and halves make the stone's pattern.
const std::array<Highlight, 3> kPavilionLights = {{
    {Vector3d(1.0, 0.0, 0.0), 1.0, 4.0},
    {Vector3d(-0.5, 0.87, 0.0), 0.8, 4.0},
    {Vector3d(-0.5, -0.87, 0.0), 0.9, 4.0},
}};
constexpr double kDarkest = 0.16;
// How much of what lies below a crown facet is hidden by it: the table
// little, the other crown facets more.
constexpr double kTableCover = 0.3, kCrownCover = 0.65;
constexpr double kTableInclination = 0.1;  // radians; a facet nearer horizontal is the table

struct Point2 {
  double x, y;
};

// A facet on the frame: its outline (counter-clockwise), its grey and how
// much of what lies below it it hides.
struct ShadedFacet {
  std::vector<Point2> outline;
  double grey, cover;
  double left, right, bottom, top;
};

template <std::size_t N>
double Lit(const Vector3d& direction, const std::array<Highlight, N>& lights) {
  double light = kDarkest;
  for (const Highlight& h : lights) {
    const double along = Dot(direction, h.direction.WithLength(1.0));
    if (along > 0.0) light += h.brightness * std::exp(-h.narrowness * (1.0 - along));
  }
  return std::min(1.0, light);
}

// A crown facet by the light it mirrors the viewer's line of sight into,
// a pavilion facet by the way it faces round the stone.
double Grey(const Vector3d& normal) {
  const Vector3d seen(0.0, 0.0, 1.0);
  if (normal.z > 0.0) return Lit(normal * (2.0 * Dot(normal, seen)) - seen, kCrownLights);
  return Lit(Vector3d(normal.x, normal.y, 0.0).WithLength(1.0), kPavilionLights);
}

// The facets of the cut placed as the document places it and turned by the
// two angles as the movie turns it: the pavilion's first (seen through the
// crown), then the crown's, which face the viewer.
std::vector<ShadedFacet> FacetsInOrder(const DIAMOND& cut, double angleA, double angleB, double scale,
                                       double middle) {
  const Quaternion turn =
      Quaternion(Vector3d(0.0, 1.0, 0.0), angleB) * Quaternion(Vector3d(1.0, 0.0, 0.0), angleA);
  const Placement placement = cut.GetPlacement();
  std::vector<Vector3d> placed;
  placed.reserve(cut.vertexCount);
  for (int v = 0; v < cut.vertexCount; ++v) placed.push_back(turn.Rotate(placement.Apply(cut.vertices[v])));
  std::vector<ShadedFacet> below, above;
  for (int f = 0; f < cut.facetCount; ++f) {
    const std::uint16_t* loop = cut.facets[f].loop;
    const int length = FacetLoopLength(loop) - 1;
    std::vector<Vector3d> corners;
    corners.reserve(length);
    for (int i = 0; i < length; ++i) corners.push_back(placed[loop[i]]);
    Vector3d area(0.0, 0.0, 0.0);
    for (int i = 0; i < length; ++i) area += Cross(corners[i], corners[(i + 1) % length]);
    const Vector3d normal = area.WithLength(1.0);
    if (std::fabs(normal.z) < kTableInclination / 10.0) continue;  // the girdle, seen edge-on
    const bool facing = normal.z > 0.0;
    const double cover = !facing ? 1.0 : normal.z > std::cos(kTableInclination) ? kTableCover : kCrownCover;
    ShadedFacet facet{{}, Grey(normal), cover, 1e9, -1e9, 1e9, -1e9};
    for (const Vector3d& c : corners) {
      const Point2 p{middle + scale * c.x, middle + scale * c.y};
      facet.outline.push_back(p);
      facet.left = std::min(facet.left, p.x);
      facet.right = std::max(facet.right, p.x);
      facet.bottom = std::min(facet.bottom, p.y);
      facet.top = std::max(facet.top, p.y);
    }
    // Seen from above, a facet facing away runs clockwise.
    if (!facing) std::reverse(facet.outline.begin(), facet.outline.end());
    (facing ? above : below).push_back(facet);
  }
  below.insert(below.end(), above.begin(), above.end());
  return below;
}

bool Inside(const std::vector<Point2>& outline, double x, double y) {
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Point2& a = outline[i];
    const Point2& b = outline[(i + 1) % outline.size()];
    if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0.0) return false;
  }
  return true;
}

// One frame: side x side palette indices, the bottom row first (rows
// follow each other unpadded), then the palette.
void DrawFrame(const std::vector<ShadedFacet>& facets, int side, gemfile::Bytes& out) {
  std::vector<double> light(static_cast<std::size_t>(side) * side, 0.0);
  const double sample = 1.0 / kSamples;
  for (const ShadedFacet& facet : facets) {
    const int x0 = std::max(0, static_cast<int>(facet.left)),
              x1 = std::min(side - 1, static_cast<int>(facet.right));
    const int y0 = std::max(0, static_cast<int>(facet.bottom)),
              y1 = std::min(side - 1, static_cast<int>(facet.top));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        int covered = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            covered += Inside(facet.outline, x + (sx + 0.5) * sample, y + (sy + 0.5) * sample) ? 1 : 0;
        const double hidden = facet.cover * covered / (kSamples * kSamples);
        double& pixel = light[static_cast<std::size_t>(y) * side + x];
        pixel = pixel * (1.0 - hidden) + facet.grey * hidden;
      }
    }
  }
  for (double l : light) out.push_back(static_cast<std::uint8_t>(std::lround(std::min(1.0, l) * 255.0)));
  for (int i = 0; i < kPaletteEntries; ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(std::lround(i * kGreenShare)));
    out.push_back(static_cast<std::uint8_t>(std::lround(i * kRedShare)));
    out.push_back(0);
  }
}

}  // namespace

gemfile::Bytes RotationMovieRecord(const DIAMOND& cut, int frameCount, int side) {
  double radius = 0.0;
  for (int v = 0; v < cut.vertexCount; ++v)
    radius = std::max(radius, std::hypot(cut.vertices[v].x, cut.vertices[v].y));
  const double scale = kStoneShare * side / 2.0 / radius;
  // The curve the document turns the stone along while the movie plays,
  // over the movie's frames.
  CPath path;
  path.lastFrame = frameCount - 1;
  gemfile::Bytes frames;
  for (int i = 0; i < frameCount; ++i) {
    double angleA = 0.0, angleB = 0.0;
    path.AnglesOfFrame(i, angleA, angleB);
    DrawFrame(FacetsInOrder(cut, angleA, angleB, scale, side / 2.0 + kOffTheSamples), side, frames);
  }
  gemfile::MovieFields fields;
  fields.frameCount = static_cast<std::uint32_t>(frameCount);
  fields.width = fields.height = static_cast<std::uint32_t>(side);
  fields.bitsPerPixel = 8;
  fields.delay = kFrameDelay;
  fields.frames = std::move(frames);
  return gemfile::MovieRecord(fields);
}

}  // namespace gem::examples
