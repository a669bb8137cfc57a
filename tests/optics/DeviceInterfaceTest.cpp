// The operations a device does not provide: each tells the user and draws
// nothing, also in the middle of a replay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "optics/device/Picture.h"

namespace gem {
namespace {

using device_test::AllOperations;
using device_test::MessageRecorder;

// A bare device provides nothing: each operation only tells the user so.
class BareDevice final : public GraphicInterface {};

TEST(GraphicInterfaceDefaults, EveryOperationADeviceLacksTellsTheUserAndDrawsNothing) {
  for (const auto& op : AllOperations()) {
    SCOPED_TRACE(op.name);
    MessageRecorder messages;
    BareDevice device;
    op.call(device);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "This GraphicInterface function is not realized!");
  }
}

// A device for filled polygons only.
class PolygonsOnly final : public GraphicInterface {
public:
  std::vector<std::string> calls;
  void BeginPolygon() override { calls.push_back("BeginPolygon"); }
  void Color(float, float, float) override { calls.push_back("Color"); }
  void Vertex2(float, float) override { calls.push_back("Vertex2"); }
  void End() override { calls.push_back("End"); }
};

TEST(GraphicInterfaceDefaults, AReplayOntoADeviceLackingAnOperationTellsOnceAndGoesOn) {
  Picture picture;
  picture.BeginPolygon();
  picture.Color(1, 0, 0);
  picture.Vertex2(0, 0);
  picture.Text2(0, 0, "label");
  picture.Vertex2(1, 0);
  picture.End();
  MessageRecorder messages;
  PolygonsOnly device;
  EXPECT_TRUE(picture.Replay(device));
  EXPECT_EQ(device.calls, (std::vector<std::string>{"BeginPolygon", "Color", "Vertex2", "Vertex2", "End"}));
  EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kNotRealizedMessage)});
}

}  // namespace
}  // namespace gem
