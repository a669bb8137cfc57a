#pragma once
// The interfaces exchanged between the program and its HDR rendering
// library (hdrlib/, a shared module loaded at run time). They are declared
// once, here, for both sides: each is a class of virtual operations in a
// fixed order, built by the same compiler on both sides.
//
// The library's objects (images, scene objects, renderers, data blocks) are
// reference counted: the first two operations of each add and release a
// reference, and the object goes when the last reference is released. The
// library object itself is fetched afresh at each use through the module's
// one export (kHdrLibraryExport) and is never released.
//
// The program implements IHDRData (the document's HDR data, CHDRData) and
// IGUI (the host services); the library implements the rest. Calls come
// from one thread at a time: the user-interface thread, or, for a frame's
// first picture, a thread of the picture's own while the user-interface
// thread waits for it and holds the user's input. No exception crosses
// between the two: every operation reports failure through its result.

#include <cstdint>
#include <type_traits>

#include "geometry/Similarity.h"
#include "optics/SampleGrid.h"
#include "optics/hdr/IOVSceneDoc.h"

namespace gem {

class POLYHEDRON;

class IRefCount {
public:
  // Both answer the count after the change.
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

protected:
  IRefCount() = default;
  ~IRefCount() = default;
};

// The program's host services: messages and the progress of long
// renderings (which pumps the user-interface thread's messages).
class IGUI : public IRefCount {
public:
  // printf-style: the host formats the text and shows it.
  virtual void Error(const char* format, ...) = 0;
  virtual void Warning(const char* format, ...) = 0;
  virtual void Reserved4() = 0;
  virtual void Reserved5() = 0;
  virtual int Reserved6() = 0;  // answers 0
  virtual void BeginProgress(std::uint32_t unused) = 0;
  // fraction 0 to 1.
  virtual void SetProgress(double fraction) = 0;
  virtual bool IsCancelled() = 0;
  virtual void EndProgress() = 0;
  virtual void Reserved11() = 0;
  virtual int Reserved12(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                         std::uint32_t) = 0;                 // answers 1
  virtual int Reserved13(std::uint32_t, std::uint32_t) = 0;  // answers 0
  virtual ~IGUI() = default;

protected:
  IGUI() = default;
};

// An image the library decoded (the observer's picture); the program only
// hands it on.
class IHdrImage : public IRefCount {
protected:
  ~IHdrImage() = default;
};

// The library's scene of one document.
class IHdrSceneObject : public IRefCount {
public:
  // The document's stone, lighting or settings changed.
  virtual void Update() = 0;
  // The lighting value of the chosen lighting preset.
  virtual void SetLightingValue(double value) = 0;
  // The observer image of the document's HDR data was loaded again.
  virtual void ObserverImageReloaded() = 0;

protected:
  ~IHdrSceneObject() = default;
};

class IHDRData;

// The library's settings, as bytes (the text of a gem file's HDR record).
// Each operation answers 0 on success; the bytes stay valid while the block
// lives.
class IHdrDataBlock : public IRefCount {
public:
  // Loads the settings bytes into the HDR data.
  virtual int Read(IHDRData* data, const std::uint8_t* bytes, std::uint32_t size) = 0;
  // Takes the settings of the HDR data into the block.
  virtual int Bind(IHDRData* data) = 0;
  virtual int GetBytes(const std::uint8_t** bytes) = 0;
  virtual int GetSize(std::uint32_t* size) = 0;

protected:
  ~IHdrDataBlock() = default;
};

// A part of a renderer that follows the viewer (owned by its renderer).
class IHdrRendererInner {
public:
  virtual void SetViewingDistance(double distance) = 0;

protected:
  ~IHdrRendererInner() = default;
};

// Codes of IHdrRenderer::Command in the order a frame sends them.
enum HdrRendererCommand : int {
  kHdrCommandStartFrame = 0,
  kHdrCommandSpectralMode = 3,  // value: the scene's spectral mode
  kHdrCommandSamplesDone = 7,
  kHdrCommandEndFrame = 9,
  // Outside the frame, once: value milliseconds. From then on a Render
  // after a new frame traces its first picture only, and every later
  // Render refines for about that long, stopping at the next band of rows
  // and going on from there at the next Render. 0 (the default): a Render
  // makes all the passes still to make.
  kHdrCommandRenderSlice = 20,
  // Questions about the picture of the last frame, answered by Command: the
  // passes made of it so far, and the passes its refined picture takes. A
  // sliced Render answers kHdrRenderRefining while the first is below the
  // second.
  kHdrCommandPassesMade = 21,
  kHdrCommandPassesToMake = 22,
};

// Results of IHdrRenderer::Render the picture view shows as texts.
enum HdrRenderResult : int {
  kHdrRenderDone = 0,
  kHdrRenderNotReady = 1,
  kHdrRenderFailed = 2,       // a part of the picture failed: none is shown ("N/A")
  kHdrRenderOutOfMemory = 3,  // "Not enough VRAM (graphics memory)"
  // Sliced rendering: the picture is written as far as it is refined, and
  // a later Render refines it further.
  kHdrRenderRefining = 4,
};

// The renderer of one picture view.
class IHdrRenderer : public IRefCount {
public:
  virtual bool IsReady() = 0;
  // The document to read; null unbinds.
  virtual void Bind(IOVSceneDoc* document) = 0;
  // A new picture of width x height pixels (the width a multiple of 4);
  // 0 on success.
  virtual int Begin(int width, int height) = 0;
  // Brackets the ray pass that delivers the sample grids.
  virtual void BeginSamples() = 0;
  // Draws the picture into the bitmap (3 bytes per pixel, blue, green, red,
  // rows bottom-up) of the size of the last Begin; kHdrRenderDone or a
  // failure code.
  virtual int Render(double factor, std::uint8_t* pixels) = 0;
  // One finished sample grid of the facet-image pass.
  virtual void ReceiveSamples(int reserved, SampleGrid* grid, int spectralMode, std::uint32_t sampleIndex) = 0;
  // One of the HdrRendererCommand codes; 0 on success.
  virtual int Command(int code, int value, int reserved) = 0;
  virtual void EndSamples() = 0;
  virtual IHdrRendererInner* GetInner() = 0;

protected:
  ~IHdrRenderer() = default;
};

// The document's HDR data, as the library reads it (the program's CHDRData).
class IHDRData {
public:
  virtual std::uint32_t GetVersion() = 0;  // 29
  virtual int IsProgramData() = 0;         // 1
  virtual IHdrRenderer* GetRenderer() = 0;
  virtual void SetRenderer(IHdrRenderer* renderer) = 0;
  // The stone's facet model in use; null without a stone.
  virtual const POLYHEDRON* GetPolyhedron() = 0;
  // The stone's placement during an HDR frame.
  virtual Similarity GetCameraA() = 0;
  // The refractive index of the stone's material at the sodium line.
  virtual double GetRefractiveIndex() = 0;
  // The picture's half extent.
  virtual double GetValueA() = 0;
  virtual double GetViewingDistance() = 0;
  virtual Similarity GetCameraB() = 0;
  virtual IHdrImage* GetImage() = 0;
  virtual void SetImage(IHdrImage* image) = 0;
  virtual std::uint8_t IsEnabled() = 0;
  virtual std::int32_t GetEyeMode() = 0;
  virtual double GetEyeSeparation() = 0;
  virtual IHdrSceneObject* GetSceneObject() = 0;
  virtual void SetEnabled(std::uint8_t enabled) = 0;
  virtual std::uint32_t GetLibraryWord() = 0;
  virtual void SetValueA(double value) = 0;
  virtual void SetViewingDistance(double distance) = 0;
  virtual IHdrImage* GetObserverImage() = 0;
  virtual void ClearLibraryWord(int unused) = 0;
  // Our own addition after the historical operations: the absorption of
  // the stone's material (per mm of path) at a wavelength of the spectral
  // mode's grid (0: the material's mean); 0 without a stone.
  virtual double GetAbsorption(std::uint32_t wavelength, int spectralMode) = 0;

protected:
  IHDRData() = default;
  ~IHDRData() = default;
};

// The library object.
class IHdrLibrary {
public:
  // 0: usable.
  virtual int GetStatus(int reserved) = 0;
  // The document's HDR data the library reads from now on.
  virtual void Attach(int reserved, IHDRData* data) = 0;
  // 0 when the file was decoded into a new image (one reference, the
  // caller's); otherwise *image is untouched.
  virtual int LoadImage(const char* fileName, IHdrImage** image) = 0;
  // A new scene object for the data (one reference, the caller's), or null.
  virtual void CreateSceneObject(IHdrSceneObject** sceneObject, IHDRData* data) = 0;
  virtual IHdrRenderer* CreateRenderer() = 0;
  virtual IHdrDataBlock* CreateDataBlock() = 0;
  virtual void SetHostServices(IGUI* services) = 0;

protected:
  IHdrLibrary() = default;
  ~IHdrLibrary() = default;
};

// The module's one export: the library object.
inline constexpr const char* kHdrLibraryExport = "GemHdrLibraryObject";
using HdrLibraryExportFunction = IHdrLibrary* (*)();
// The module's file name beside the program.
inline constexpr const char* kHdrLibraryFileName = "hdrlib.so";
// The name of the observer's picture.
inline constexpr const char* kObserverImageName = "Observer.png";

// The records that cross: a camera placement is a Similarity
// {Quaternion, Vector3d, scale}; the sample grid is pinned in its header.
static_assert(sizeof(Similarity) == 64 && std::is_standard_layout_v<Similarity>);
static_assert(offsetof(Similarity, translation) == 32 && offsetof(Similarity, scale) == 56);

}  // namespace gem
