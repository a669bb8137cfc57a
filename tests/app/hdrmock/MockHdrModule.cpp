/*
 * Plays an HDR library for tests: it draws flat one-colour pictures and sleeps for set times
 * instead of tracing rays. The exported function hands out one library object, whose renderers
 * take their results, colours and delays from the shared Script and record calls and counts in it.
 * For refinement in slices, the slice command must have set a positive length; the end-frame
 * command then makes the next Render a first picture, and later Renders refine it.
 */
#include "tests/app/hdrmock/MockHdrModule.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "optics/device/BitmapLayout.h"

namespace mock_hdr {
namespace {

using namespace gem;

// A new object holds one reference, its maker's; the last release deletes it.
template <class Interface>
class Counted : public Interface {
public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    // The count is kept in a local because the object's own is gone after the delete.
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  virtual ~Counted() = default;

private:
  std::uint32_t references_ = 1;
};

void Log(const std::string& call) { TheScript().calls.push_back(call); }

class Renderer final : public Counted<IHdrRenderer>, public IHdrRendererInner {
public:
  Renderer() { ++TheScript().renderers; }
  ~Renderer() override { --TheScript().renderers; }

  bool IsReady() override {
    Log("ready");
    return TheScript().ready;
  }
  void Bind(IOVSceneDoc* document) override { Log(document ? "bind" : "unbind"); }
  int Begin(int width, int height) override {
    Log(std::string("begin ").append(std::to_string(width)).append("x").append(std::to_string(height)));
    width_ = width;
    height_ = height;
    return TheScript().beginResult;
  }
  void BeginSamples() override { Log("begin samples"); }
  // With refiningRenders 3, the first Render of a frame leaves 3 slices and answers refining, the
  // next two answer refining, and the fourth answers done in the refined colour. With 0, the first
  // picture is already the refined one.
  int Render(double, std::uint8_t* pixels) override {
    Log("render");
    Script& script = TheScript();
    // The hook runs before the results are read, so what it changes in the script counts for this
    // same call.
    if (script.duringRender) script.duringRender();
    if (script.renderResult != kHdrRenderDone) return Draw(pixels, script.colour, script.renderResult);
    if (sliceMilliseconds_ <= 0 || (!frameEnded_ && slicesLeft_ == 0)) {
      return Draw(pixels, script.refinedColour, kHdrRenderDone);
    }
    if (frameEnded_) {
      // The first picture of the frame.
      std::this_thread::sleep_for(std::chrono::milliseconds(script.firstPictureMilliseconds));
      ++script.firstPicturesMade;
      frameEnded_ = false;
      // Slices left over from an interrupted frame are dropped here.
      slicesLeft_ = script.refiningRenders;
    } else {
      // A slice of refinement takes its time.
      std::this_thread::sleep_for(std::chrono::milliseconds(sliceMilliseconds_));
      --slicesLeft_;
      ++script.slicesRendered;
    }
    if (slicesLeft_ == 0) return Draw(pixels, script.refinedColour, kHdrRenderDone);
    return Draw(pixels, script.colour, kHdrRenderRefining);
  }
  void ReceiveSamples(int, SampleGrid*, int, std::uint32_t) override {
    Script& script = TheScript();
    // The delay stands for the whole ray pass, so it falls on a frame's first grid and not on
    // later ones.
    if (!gridOfFrame_) std::this_thread::sleep_for(std::chrono::milliseconds(script.rayPassMilliseconds));
    gridOfFrame_ = true;
    ++script.sampleGrids;
    script.samplesThread = std::this_thread::get_id();
  }
  int Command(int code, int value, int) override {
    // Questions, not calls of the frame, and not logged: the first picture
    // is a pass, and so is each refining Render.
    if (code == kHdrCommandPassesMade) return TheScript().refiningRenders + 1 - slicesLeft_;
    if (code == kHdrCommandPassesToMake) return TheScript().refiningRenders + 1;
    std::string call = std::string("command ").append(std::to_string(code));
    if (code == kHdrCommandSpectralMode) call.append(" ").append(std::to_string(value));
    Log(call);
    if (code == kHdrCommandRenderSlice) sliceMilliseconds_ = TheScript().sliceMilliseconds = value;
    if (code == kHdrCommandStartFrame) gridOfFrame_ = false;
    if (code == kHdrCommandEndFrame) frameEnded_ = true;
    return code == kHdrCommandStartFrame ? TheScript().startFrameResult : 0;
  }
  void EndSamples() override { Log("end samples"); }
  // The same object under its second interface, with no reference added: the pointer ends with the
  // renderer.
  IHdrRendererInner* GetInner() override { return this; }
  void SetViewingDistance(double) override {}

private:
  // Fills the buffer as one run of three-byte pixels, ignoring row ends. The size comes from the
  // last Begin.
  int Draw(std::uint8_t* pixels, const std::uint8_t* colour, int result) const {
    for (std::size_t i = 0; i + 3 <= BitmapBytes(width_, height_); i += 3) std::memcpy(pixels + i, colour, 3);
    return result;
  }

  int width_ = 0, height_ = 0;
  int sliceMilliseconds_ = 0;
  bool frameEnded_ = false;   // the next Render makes a frame's first picture
  bool gridOfFrame_ = false;  // a grid came since the frame started
  int slicesLeft_ = 0;
};

class SceneObject final : public Counted<IHdrSceneObject> {
public:
  void Update() override {}
  void SetLightingValue(double) override {}
  void ObserverImageReloaded() override {}
};

class Library final : public IHdrLibrary {
public:
  int GetStatus(int) override { return 0; }
  void Attach(int, IHDRData*) override {}
  int LoadImage(const char*, IHdrImage**) override { return 1; }  // no observer's picture
  void CreateSceneObject(IHdrSceneObject** object, IHDRData*) override { *object = new SceneObject; }
  IHdrRenderer* CreateRenderer() override { return new Renderer; }
  IHdrDataBlock* CreateDataBlock() override { return nullptr; }
  void SetHostServices(IGUI*) override {}
};

}  // namespace

Script& TheScript() {
  static Script script;
  return script;
}

void ResetScript() {
  Script& script = TheScript();
  // Renderers still alive will count themselves down later, so their number must outlast the
  // reset.
  const int renderers = script.renderers;
  script = Script{};
  script.renderers = renderers;
}

}  // namespace mock_hdr

extern "C" __attribute__((visibility("default"))) gem::IHdrLibrary* GemHdrLibraryObject() {
  static mock_hdr::Library library;
  return &library;
}
