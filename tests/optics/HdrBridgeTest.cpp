// The HDR data and its link, against a library of mock objects: the values
// the library reads, the references held and released, the lighting values
// of the presets, and the reload of the observer's picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optics/hdr/CHDRData.h"
#include "optics/hdr/HDRLink.h"
#include "optics/hdr/RendererSampleReceiver.h"
#include "tests/support/SceneFixtures.h"

namespace optics_test {
namespace {

// Counts references; logs what is done to it.
template <class Interface>
class Counted : public Interface {
public:
  std::uint32_t AddRef() override { return ++references; }
  std::uint32_t Release() override {
    EXPECT_GT(references, 0u) << "released once too often";
    return --references;
  }
  std::uint32_t references = 1;
  std::vector<std::string> log;
};

class MockRenderer final : public Counted<IHdrRenderer>, public IHdrRendererInner {
public:
  bool IsReady() override { return true; }
  void Bind(IOVSceneDoc* document) override { log.push_back(document ? "bind" : "unbind"); }
  int Begin(int, int) override { return 0; }
  void BeginSamples() override {}
  int Render(double, std::uint8_t*) override { return 0; }
  void ReceiveSamples(int reserved, SampleGrid*, int mode, std::uint32_t index) override {
    log.push_back("samples " + std::to_string(reserved) + " " + std::to_string(mode) + " " +
                  std::to_string(index));
  }
  int Command(int, int, int) override { return 0; }
  void EndSamples() override {}
  IHdrRendererInner* GetInner() override { return this; }
  void SetViewingDistance(double distance) override { log.push_back("distance " + std::to_string(distance)); }
};

class MockScene final : public Counted<IHdrSceneObject> {
public:
  void Update() override { log.push_back("update"); }
  void SetLightingValue(double value) override { log.push_back("value " + std::to_string(value)); }
  void ObserverImageReloaded() override { log.push_back("reloaded"); }
};

class MockImage final : public Counted<IHdrImage> {};

class MockLibrary final : public IHdrLibrary {
public:
  int GetStatus(int) override { return 0; }
  void Attach(int, IHDRData* data) override { attached.push_back(data); }
  int LoadImage(const char* name, IHdrImage** image) override {
    loads.push_back(name);
    if (!nextImage) return 2;
    *image = nextImage;
    nextImage->AddRef();
    return 0;
  }
  void CreateSceneObject(IHdrSceneObject** object, IHDRData*) override { *object = scene; }
  IHdrRenderer* CreateRenderer() override { return nullptr; }
  IHdrDataBlock* CreateDataBlock() override { return nullptr; }
  void SetHostServices(IGUI*) override {}

  MockScene* scene = nullptr;
  MockImage* nextImage = nullptr;
  std::vector<IHDRData*> attached;
  std::vector<std::string> loads;
};

class SceneSource final : public HdrDocumentSource {
public:
  explicit SceneSource(PictureScene& picture) : picture_(picture) {}
  Scene* SceneOfDocument() override { return picture_.scene; }
  const Eyes* ViewerOfDocument() override { return &eyes; }
  IOVSceneDoc* SceneDocInterface() override { return reinterpret_cast<IOVSceneDoc*>(this); }
  Eyes eyes;

private:
  PictureScene& picture_;
};

TEST(HdrLightingValue, EveryPresetAndAnyOtherCommand) {
  const std::pair<int, double> table[] = {{32786, 127.0},  {32787, 446.0}, {32788, 0.0},   {32789, 102.0},
                                          {32790, 24.095}, {32791, 125.0}, {32792, 100.0}, {32793, 103.0},
                                          {32794, 103.0},  {32795, 20.0},  {32796, 0.0},   {32797, 127.276},
                                          {-1, 0.0},       {32785, 0.0},   {32798, 0.0}};
  for (auto [command, value] : table) {
    SCOPED_TRACE(command);
    EXPECT_EQ(LightingHdrValue(command), value);
  }
}

TEST(HdrData, AnswersTheLibraryFromTheDocument) {
  PictureScene picture(Preset(kCmdLightingOffice));
  SceneSource source(picture);
  MockScene scene;
  MockLibrary library;
  library.scene = &scene;
  {
    CHDRData data(&source, &library);
    EXPECT_EQ(data.GetVersion(), 29u);
    EXPECT_EQ(data.IsProgramData(), 1);
    EXPECT_EQ(data.GetSceneObject(), &scene);
    EXPECT_EQ(data.GetPolyhedron(), picture.body->CurrentPolyhedron());
    // The index at the sodium line is the 585 nm sample of the 5 nm grid.
    EXPECT_NEAR(data.GetRefractiveIndex(), picture.material->GetRefractiveIndex(585, false), 1e-12);
    // The material's absorption at a wavelength of a mode's grid: a
    // colourless stone has none, a coloured one its own.
    EXPECT_EQ(data.GetAbsorption(440, kSamples20), 0.0);
    picture.material->SetAbsorption(440, 0.8);
    EXPECT_EQ(data.GetAbsorption(440, kSamples20), picture.material->GetAbsorption(440, kSamples20));
    EXPECT_GT(data.GetAbsorption(440, kSamples20), 0.0);
    EXPECT_EQ(data.GetAbsorption(0, kSamples20), picture.material->GetAbsorption(0, kSamples20));
    EXPECT_EQ(data.GetEyeSeparation(), 66.0);
    EXPECT_EQ(data.GetEyeMode(), kCentreEye);
    EXPECT_EQ(data.IsEnabled(), 1);
    EXPECT_EQ(data.GetRenderFactor(), 1.0);
    // Without a renderer the distance is only kept.
    data.SetViewingDistance(600.0);
    EXPECT_EQ(data.GetViewingDistance(), 600.0);
  }
  EXPECT_EQ(scene.references, 0u);  // released with the data
}

TEST(HdrData, TakesTheNewRendererBeforeItLetsTheOldOneGo) {
  PictureScene picture(Preset(kCmdLightingOffice));
  SceneSource source(picture);
  MockLibrary library;
  CHDRData data(&source, &library);
  MockRenderer first, second;
  data.SetRenderer(&first);
  EXPECT_EQ(first.references, 2u);
  EXPECT_EQ(first.log, (std::vector<std::string>{"bind"}));
  // The same renderer again is never freed on the way.
  first.references = 1;  // as if the view had let its own go
  data.SetRenderer(&first);
  EXPECT_EQ(first.references, 1u);
  data.SetRenderer(&second);
  EXPECT_EQ(first.references, 0u);
  EXPECT_EQ(first.log.back(), "unbind");
  data.SetViewingDistance(605.0);
  EXPECT_EQ(second.log.back(), "distance 605.000000");
  RendererSampleReceiver receiver(&second);
  SampleGrid grid;
  receiver.ReceiveSamples(grid, 2, 7);
  EXPECT_EQ(second.log.back(), "samples 0 2 7");
  data.SetRenderer(nullptr);
  EXPECT_EQ(second.references, 1u);
}

TEST(HdrLink, ForwardsToTheSceneObjectAndKeepsTheImageWhenNoneLoads) {
  PictureScene picture(Preset(kCmdLightingOffice));
  SceneSource source(picture);
  MockScene scene;
  MockImage first;  // outlives the data, which releases it when it goes
  MockLibrary library;
  library.scene = &scene;
  CHDRData data(&source, &library);
  HDRLink link(&data, &library);
  link.UpdateRenderer();
  link.SetLightingHdrValue(32787);
  link.SetLightingHdrValue(-1);
  EXPECT_EQ(scene.log, (std::vector<std::string>{"update", "value 446.000000", "value 0.000000"}));

  library.nextImage = &first;
  link.ReloadObserverImage();
  EXPECT_EQ(data.GetImage(), &first);
  EXPECT_EQ(first.references, 2u);  // ours and the data's
  library.nextImage = nullptr;      // "Observer.png" cannot be read now
  link.ReloadObserverImage();
  EXPECT_EQ(data.GetImage(), &first);
  EXPECT_EQ(library.loads, (std::vector<std::string>{"Observer.png", "Observer.png"}));
  EXPECT_EQ(library.attached.size(), 2u);
  EXPECT_EQ(scene.log.back(), "reloaded");

  // Without a scene object or data nothing is reached.
  MockLibrary bare;
  CHDRData noScene(&source, &bare);
  HDRLink noSceneLink(&noScene, &bare);
  noSceneLink.UpdateRenderer();
  noSceneLink.ReloadObserverImage();
  HDRLink nothing(nullptr, nullptr);
  nothing.SetLightingHdrValue(32786);
  nothing.ReloadObserverImage();
}

}  // namespace
}  // namespace optics_test
