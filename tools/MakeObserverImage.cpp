// Makes the observer's picture, "Observer.png", that the HDR library lays
// over the observer's disc in the stone's environment: the viewer seen
// from the stone, a head and shoulders against a lighter ground, in greys.
// Drawn from shapes and written by libpng, so that anyone can make it anew:
//
//   MakeObserverImage <output.png>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 256;

// Grey of a point (u, v) in [-1, 1]^2, v upwards.
double Shade(double u, double v) {
  const double head = (u * u) / (0.30 * 0.30) + ((v - 0.20) * (v - 0.20)) / (0.38 * 0.38);
  const double shoulders = (u * u) / (0.85 * 0.85) + ((v + 0.95) * (v + 0.95)) / (0.55 * 0.55);
  if (head <= 1.0) return 0.55 + 0.25 * std::sqrt(1.0 - head) - 0.1 * (u + 0.3) * (u + 0.3);
  if (shoulders <= 1.0) return 0.18 + 0.08 * std::sqrt(1.0 - shoulders);
  return 0.75 + 0.1 * v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeObserverImage <output.png>\n");
    return 2;
  }
  std::vector<unsigned char> grey(static_cast<std::size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double u = 2.0 * (x + 0.5) / kSide - 1.0, v = 1.0 - 2.0 * (y + 0.5) / kSide;
      const double g = std::fmin(std::fmax(Shade(u, v), 0.0), 1.0);
      // g lies in [0, 1]: a half added and cut off rounds to the nearest grey.
      // NOLINTNEXTLINE(bugprone-incorrect-roundings): g is not negative, so this rounds to nearest
      grey[static_cast<std::size_t>(y) * kSide + x] = static_cast<unsigned char>(g * 255.0 + 0.5);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = PNG_FORMAT_GRAY;
  if (!png_image_write_to_file(&image, argv[1], 0, grey.data(), 0, nullptr)) {
    std::fprintf(stderr, "MakeObserverImage: %s\n", image.message);
    return 1;
  }
  return 0;
}
