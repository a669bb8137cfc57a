// A layer recorded into a Picture and replayed onto a GLDevice, as the scene
// makes its display list, against the same layer drawn directly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "DeviceTestSupport.h"
#include "optics/device/GLDevice.h"
#include "optics/device/GLHeaders.h"
#include "optics/device/Picture.h"

namespace gem {
namespace {

using device_test::OffscreenPicture;

// A filled convex polygon of the layer, with its colour.
struct Zone {
  std::vector<std::array<float, 2>> points;
  std::array<float, 3> colour;
};

// Overlapping convex zones of 3 to 8 points over a picture of the given
// size (one unit a pixel, origin at the centre), from a fixed seed.
std::vector<Zone> MakeZones(int count, int width, int height) {
  std::uint32_t state = 12345u;
  auto next = [&state] {  // a small LCG: the same zones on every platform
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
  };
  std::vector<Zone> zones;
  for (int z = 0; z < count; ++z) {
    Zone zone;
    const double cx = (next() - 0.5) * width, cy = (next() - 0.5) * height;
    const double rx = 3.0 + next() * 30.0, ry = 3.0 + next() * 30.0;
    const int n = 3 + static_cast<int>(next() * 6.0);
    const double turn = next() * 6.283185307179586;
    for (int i = 0; i < n; ++i) {
      const double a = turn + 6.283185307179586 * (i + 0.8 * next()) / n;  // increasing angles: convex
      zone.points.push_back(
          {static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a))});
    }
    zone.colour = {static_cast<float>(next()), static_cast<float>(next()), static_cast<float>(next())};
    zones.push_back(std::move(zone));
  }
  return zones;
}

// The layer as the scene draws one: zones from the last to the first, each
// begun by its point count, points from the last to the first; then edges
// and a label.
void DrawLayer(GraphicInterface& device, const std::vector<Zone>& zones) {
  device.ClearColor(0.25f, 0.5f, 0.75f, 0.0f);
  device.ClearColorBuffer();
  device.ClearDepthBuffer();
  device.DisableCullFace();
  device.DisableDepthTest();
  for (auto zone = zones.rbegin(); zone != zones.rend(); ++zone) {
    const std::size_t n = zone->points.size();
    if (n == 3) device.BeginTriangles();
    else if (n == 4) device.BeginQuads();
    else device.BeginPolygon();
    device.Color(zone->colour[0], zone->colour[1], zone->colour[2]);
    for (auto p = zone->points.rbegin(); p != zone->points.rend(); ++p) device.Vertex2((*p)[0], (*p)[1]);
    device.End();
  }
  device.Color(1.0f, 1.0f, 1.0f);
  device.EnableLineStipple();
  device.BeginLineLoop();
  for (const auto& p : zones.front().points) device.Vertex3(p[0], p[1], 1.0f);
  device.End();
  device.DisableLineStipple();
  device.Text2(-100.0f, 80.0f, "replayed 100%");
}

std::size_t DistinctColours(const OffscreenPicture& gl, const std::vector<std::uint8_t>& pixels) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < gl.Height(); ++y) {
    for (int x = 0; x < gl.Width(); ++x) {
      const auto c = gl.At(pixels, x, y);
      colours.insert(static_cast<std::uint32_t>(c.b | (c.g << 8) | (c.r << 16)));
    }
  }
  return colours.size();
}

TEST(PictureOntoGLDevice, TheReplayedListGivesThePixelsOfDrawingDirectly) {
  constexpr int kWidth = 320, kHeight = 240;
  constexpr unsigned kLayerList = 1;
  OffscreenPicture gl(kWidth, kHeight);
  ASSERT_TRUE(gl.Made());
  const std::vector<Zone> zones = MakeZones(700, kWidth, kHeight);
  GLDevice device;

  DrawLayer(device, zones);
  const auto direct = gl.Read();
  EXPECT_GT(DistinctColours(gl, direct), 300u) << "a picture worth comparing";

  glClearColor(1.0f, 0.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  Picture picture;
  picture.NewListCompileExecute(kLayerList);
  DrawLayer(picture, zones);
  picture.EndList();
  EXPECT_NE(picture.CurrentBlock(), picture.FirstBlock()) << "the recording spans blocks";
  EXPECT_EQ(gl.At(gl.Read(), 0, 0), (device_test::Bgr{255, 0, 255})) << "recording draws nothing";
  ASSERT_TRUE(picture.Replay(device));
  EXPECT_EQ(gl.Read(), direct) << "compiled and drawn in one go";

  glClearColor(1.0f, 0.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(DisplayListExists(kLayerList));
  CallDisplayList(kLayerList);
  EXPECT_EQ(gl.Read(), direct) << "the list alone draws the layer again";
  device_test::SavePictureIfAsked("replayed_layer", direct.data(), kWidth, kHeight);
}

}  // namespace
}  // namespace gem
