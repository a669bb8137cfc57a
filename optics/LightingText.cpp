#include "optics/LightingText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "platform/CLocaleText.h"

namespace gem {
namespace {

// Integer fields are converted as long and then required to fit an int, so
// that an oversized number is refused instead of wrapping.
bool FitsInt(long v) { return v >= INT_MIN && v <= INT_MAX; }

// Formatted input accepts inf and nan, and an oversized value such as 1e999 becomes infinity, so a
// converted field still needs this test.
bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The number of fields converted, 0 when the line has none.
int FieldCount(int scanned) { return scanned < 0 ? 0 : scanned; }

// Version 1 to 3 lights and flares give their size as an angular radius.
constexpr double kMaxAngularRadius = 89.0;  // degrees
// Old light lines carry no distance: light i is put at 100 + i, so light 3 lies at 103 and no two
// share a distance.
constexpr double kOldLightBaseDistance = 100.0;
constexpr double kOldFlareDiscRadius = 100.0;
// The observer of a header without size and distance sits just inside the
// nearest light, at most this far away.
constexpr double kFarthestDerivedObserver = 600.0;
constexpr double kDerivedObserverShare = 0.9;
constexpr double kNoLightNearer = 10000.0;
constexpr int kMinimumLightSlots = 8;
// The shortest light line: six one-character fields, their separators and
// the line end.
constexpr std::int64_t kShortestLightLine = 12;

// A count of light lines that the rest of the text cannot hold is refused
// before the lights are made.
bool LinesCanFollow(long lineCount, const ArchiveReader& archive) {
  // The limit is tested first, which keeps the product small. The + 1 allows for a last line
  // without its line end: 3 lights need 36 characters, so 35 remaining ones pass.
  return lineCount <= kMaxLightingTextLights &&
         (lineCount <= 0 || lineCount * kShortestLightLine <= archive.Remaining() + 1);
}

// The initial values stand in for optional fields, since the scan leaves targets it does not reach
// untouched.
struct Header {
  int fields = 0;
  long lightCount = 0;
  double ambient = 0.0;
  double observerAngle = 0.0;  // degrees, used with fewer than 7 fields
  double observerRadiance = 0.0;
  double scale = 1.0;
  long sharpness = 10;  // used with fewer than 9 fields
  double observerSize = 0.0;
  double observerDistance = 1000.0;
  double edgeWidth = 0.0;
};

// The fields of a light or a flare line, whatever its version.
struct DiscLine {
  long flags = 0;
  long kind = 0;
  long count = 0;  // flare only
  double intensity = 0.0;
  double exponent = 0.0;  // light only
  double azimuth = 0.0;
  double elevation = 0.0;
  double distance = 0.0;
  double radius = 0.0;
  double angularRadius = 0.0;  // versions 1 to 3
};

bool ScanHeader(const std::string& line, Header& h) {
  h.fields = FieldCount(ScanCLocale(line.c_str(), "%ld %lf %lf %lf %lf %ld %lf %lf %lf", &h.lightCount, &h.ambient,
                                    &h.observerAngle, &h.observerRadiance, &h.scale, &h.sharpness, &h.observerSize,
                                    &h.observerDistance, &h.edgeWidth));
  return h.fields >= 4 && FitsInt(h.lightCount) && FitsInt(h.sharpness) &&
         AllFinite({h.ambient, h.observerAngle, h.observerRadiance, h.scale, h.observerSize, h.observerDistance,
                    h.edgeWidth});
}

// Version 4 puts the kind second and gives distance and radius; older lines give an angular radius
// and may omit the kind at their end, which leaves it 0, equal energy.
bool ScanLightLine(const std::string& line, int version, DiscLine& l) {
  if (version == 4) {
    const int n = ScanCLocale(line.c_str(), "%ld %ld %lf %lf %lf %lf %lf %lf", &l.flags, &l.kind, &l.intensity,
                              &l.exponent, &l.azimuth, &l.elevation, &l.distance, &l.radius);
    if (FieldCount(n) < 8) return false;
  } else {
    const int n = ScanCLocale(line.c_str(), "%ld %lf %lf %lf %lf %lf %ld", &l.flags, &l.intensity, &l.exponent,
                              &l.azimuth, &l.elevation, &l.angularRadius, &l.kind);
    if (FieldCount(n) < 6) return false;
  }
  return FitsInt(l.flags) && FitsInt(l.kind) &&
         AllFinite({l.intensity, l.exponent, l.azimuth, l.elevation, l.distance, l.radius, l.angularRadius});
}

// ReadFlare calls this for versions 3 and 4. The count is bounded here, before SetCount sees it:
// 10000 passes, 10001 rejects the line.
bool ScanFlareLine(const std::string& line, int version, DiscLine& f) {
  if (version == 4) {
    const int n = ScanCLocale(line.c_str(), "%ld %ld %ld %lf %lf %lf %lf %lf", &f.flags, &f.kind, &f.count,
                              &f.intensity, &f.azimuth, &f.elevation, &f.distance, &f.radius);
    if (FieldCount(n) < 8) return false;
  } else {
    const int n = ScanCLocale(line.c_str(), "%ld %ld %lf %lf %lf %lf %ld", &f.flags, &f.count, &f.intensity,
                              &f.azimuth, &f.elevation, &f.angularRadius, &f.kind);
    if (FieldCount(n) < 6) return false;
  }
  return FitsInt(f.flags) && FitsInt(f.kind) && f.count >= 0 && f.count <= kMaxLightingTextFlareDiscs &&
         AllFinite({f.intensity, f.azimuth, f.elevation, f.distance, f.radius, f.angularRadius});
}

void ApplyHeader(TestLight& lighting, const Header& h) {
  lighting.SetAmbient(h.ambient);
  lighting.SetObserverRadiance(h.observerRadiance);
  lighting.SetScale(h.scale);
  if (h.fields >= 9) {
    lighting.SetEdgeWidth(h.edgeWidth);
  } else {
    lighting.SetSharpness(static_cast<double>(h.sharpness));
  }
}

void ApplyLight(TestLight& lighting, int i, int version, const DiscLine& l) {
  lighting.SetLightIntensity(i, l.intensity);
  lighting.SetLightExponent(i, l.exponent);
  lighting.SetLightDirection(i, l.azimuth, l.elevation);
  if (version == 4) {
    lighting.SetLightDistance(i, l.distance);
    lighting.SetLightRadius(i, l.radius);
  } else {
    // The radius is the distance times the tangent of the angle: 45 degrees on light 2 gives
    // distance 102 and radius 102. The cap at 89 degrees stays clear of the tangent's pole at 90.
    const double distance = kOldLightBaseDistance + i;
    lighting.SetLightDistance(i, distance);
    lighting.SetLightRadius(i,
                            distance * std::tan(std::min(l.angularRadius, kMaxAngularRadius) * kRadiansPerDegree));
  }
  lighting.SetLightFlags(i, static_cast<std::uint32_t>(l.flags));
  lighting.SetLightKind(i, ToSpectrumKind(static_cast<int>(l.kind)));
}

// The light lines; `nearest` becomes the smallest light distance read.
bool ReadLights(ArchiveReader& archive, int version, int lineCount, TestLight& lighting, double& nearest) {
  std::string line;
  for (int i = 0; i < lighting.LightCount(); ++i) {
    // Slots beyond the text's lines get flags 0 and consume no line: with a count of 3, lights 3
    // to 7 end up here, leave `nearest` alone, and the flare line is still next to be read.
    if (i >= lineCount) {
      lighting.SetLightFlags(i, 0);
      continue;
    }
    DiscLine light;
    if (!archive.ReadLine(line) || !ScanLightLine(line, version, light)) return false;
    ApplyLight(lighting, i, version, light);
    nearest = std::min(nearest, lighting.LightAt(i).Distance());
  }
  return true;
}

bool ReadFlare(ArchiveReader& archive, int version, TestLight& lighting) {
  Flare& flare = lighting.GetFlare();
  if (version < 3) {
    flare.SetFlags(0);
    return true;
  }
  std::string line;
  DiscLine f;
  if (!archive.ReadLine(line) || !ScanFlareLine(line, version, f)) return false;
  flare.SetFlags(static_cast<std::uint32_t>(f.flags));
  flare.SetCount(static_cast<int>(f.count));
  flare.SetIntensity(f.intensity);
  flare.SetDirection(f.azimuth, f.elevation);
  if (version == 4) {
    flare.SetDistance(f.distance);
    flare.SetRadius(f.radius);
  } else {
    // Opposite to the old lights, the radius is fixed at 100 and the distance follows from the
    // angle: 45 degrees gives 100, 1 degree about 5729.
    flare.SetDistance(kOldFlareDiscRadius / std::tan(f.angularRadius * kRadiansPerDegree));
    flare.SetRadius(kOldFlareDiscRadius);
  }
  lighting.SetFlareKind(ToSpectrumKind(static_cast<int>(f.kind)));
  return true;
}

void ApplyObserver(TestLight& lighting, const Header& h, double nearestLight) {
  double distance = h.observerDistance;
  double size = h.observerSize;
  // Without a size field both values are derived: a nearest light at 100 puts the observer at 90,
  // and an angle of 30 degrees then gives a size of 45. A light at 600 gives 540, one at 700 gives
  // 600.
  if (h.fields < 7) {
    distance =
        nearestLight <= kFarthestDerivedObserver ? kDerivedObserverShare * nearestLight : kFarthestDerivedObserver;
    size = distance * std::sin(h.observerAngle * kRadiansPerDegree);
  }
  lighting.SetObserverDistance(distance);
  lighting.SetObserverSize(size);
}

// Values derived from finite fields can still overflow (a version 3 flare
// of angular radius 0 lies infinitely far away); such a lighting could not
// be written and read back.
bool HasFiniteGeometry(const TestLight& lighting) {
  for (int i = 0; i < lighting.LightCount(); ++i) {
    const Light& light = lighting.LightAt(i);
    // The squared radius is tested as well because a finite radius can have an infinite square, as
    // 1e200 does.
    if (!AllFinite({light.Distance(), light.Radius(), light.RadiusSquared()})) return false;
  }
  const Flare& flare = lighting.GetFlare();
  return AllFinite({flare.Distance(), flare.Radius(), flare.RadiusSquared(), lighting.OwnObserverSize(),
                    lighting.ObserverDistance()});
}

// What C's truncating conversion gives, kept inside the range of int.
int TruncateToInt(double v) {
  // Both comparisons are negated so that NaN, which fails every comparison, is caught on this line
  // and gives 0. The range is checked before the cast because converting an out-of-range double to
  // int is undefined; 10.9 gives 10.
  if (!(v > INT_MIN - 1.0)) return std::isnan(v) ? 0 : INT_MIN;
  if (!(v < INT_MAX + 1.0)) return INT_MAX;
  return static_cast<int>(v);
}

std::string FormatHeader(const TestLight& lighting) {
  const double size = lighting.GetObserverSize();
  const double distance = lighting.ObserverDistance();
  // The inverse of the sine in ApplyObserver: size 45 at distance 90 gives 30 degrees. The clamp
  // keeps a ratio below -1 inside the domain of asin. Read back, all nine fields are present, so
  // size, distance and edge width are used and this angle and the sharpness are not.
  const double angle =
      size < distance ? std::asin(std::clamp(size / distance, -1.0, 1.0)) * kDegreesPerRadian : 90.0;
  return FormatCLocaleString("%d %f %f %f %f %d %f %f %f\n", lighting.LightCount(), lighting.GetAmbient(), angle,
                             lighting.ObserverRadiance(), lighting.Scale(), TruncateToInt(lighting.Sharpness()),
                             size, distance, lighting.EdgeWidth());
}

// The cast to int writes a set top flag bit as a negative number, which the cast to std::uint32_t
// in ApplyLight turns back into the same bits.
std::string FormatLight(const Light& l) {
  return FormatCLocaleString("%d %d %f %f %f %f %f %f\n", static_cast<int>(l.Flags()), l.Kind(), l.Intensity(),
                             l.Exponent(), l.Azimuth(), l.Elevation(), l.Distance(), l.Radius());
}

std::string FormatFlare(const Flare& f) {
  return FormatCLocaleString("%d %d %d %f %f %f %f %f\n", static_cast<int>(f.Flags()), f.Kind(), f.Count(),
                             f.Intensity(), f.Azimuth(), f.Elevation(), f.Distance(), f.Radius());
}

}  // namespace

bool ParseLightingFirstLine(std::string_view line, int& version) {
  constexpr std::size_t kVersionStart = kLightingTextTag.size() + 1;
  // The separator at index 8 is not tested. "lighting 4" has 10 characters and passes, while 9
  // characters leave no room for a digit.
  if (line.size() <= kVersionStart || line.substr(0, kLightingTextTag.size()) != kLightingTextTag) return false;
  const std::string rest(line.substr(kVersionStart));
  long value = 0;
  if (ScanCLocale(rest.c_str(), "%ld", &value) != 1 || !FitsInt(value)) return false;
  version = static_cast<int>(value);
  return true;
}

std::unique_ptr<TestLight> ParseLightingText(ArchiveReader& archive, int version) {
  if (version < 1 || version > kWrittenLightingTextVersion) return nullptr;
  std::string line;
  Header header;
  if (!archive.ReadLine(line) || !ScanHeader(line, header)) return nullptr;
  if (!LinesCanFollow(header.lightCount, archive)) return nullptr;
  const int lineCount = static_cast<int>(header.lightCount);

  auto lighting = std::make_unique<TestLight>(std::max(lineCount, kMinimumLightSlots));
  lighting->SetColourSet(kBandColourSet);
  ApplyHeader(*lighting, header);
  double nearest = kNoLightNearer;
  if (!ReadLights(archive, version, lineCount, *lighting, nearest)) return nullptr;
  if (!ReadFlare(archive, version, *lighting)) return nullptr;
  ApplyObserver(*lighting, header, nearest);
  if (!HasFiniteGeometry(*lighting)) return nullptr;
  return lighting;
}

std::unique_ptr<TestLight> ReadLightingText(ArchiveReader& archive) {
  std::string line;
  int version = 0;
  if (!archive.ReadLine(line) || !ParseLightingFirstLine(line, version)) return nullptr;
  return ParseLightingText(archive, version);
}

std::string FormatLightingText(const TestLight& lighting) {
  std::string text = FormatCLocaleString("%.*s %d\n", static_cast<int>(kLightingTextTag.size()),
                                         kLightingTextTag.data(), kWrittenLightingTextVersion);
  text += FormatHeader(lighting);
  // All slots are written, so a text read with 3 lights is written with 8 light lines, the last
  // five with flags 0.
  for (int i = 0; i < lighting.LightCount(); ++i) text += FormatLight(lighting.LightAt(i));
  text += FormatFlare(lighting.GetFlare());
  return text;
}

std::int32_t WriteLightingText(const TestLight& lighting, ArchiveWriter& archive, bool sizeOnly) {
  // Formatted even for sizeOnly, since the returned size is the length of the text itself.
  const std::string text = FormatLightingText(lighting);
  if (!sizeOnly) archive.WriteText(text);
  return static_cast<std::int32_t>(text.size());
}

}  // namespace gem
