#pragma once
// The library object: the one object of the library the program reaches
// through the module's export. It makes the library's other objects, keeps
// the host services and knows which documents' HDR data are attached.

#include <vector>

#include "optics/hdr/HdrInterfaces.h"

namespace gem::hdr {

class HdrLibraryObject final : public IHdrLibrary {
public:
  // The process's one library object.
  static HdrLibraryObject& Instance();

  int GetStatus(int) override { return 0; }
  void Attach(int, IHDRData* data) override;
  int LoadImage(const char* fileName, IHdrImage** image) override;
  void CreateSceneObject(IHdrSceneObject** sceneObject, IHDRData* data) override;
  IHdrRenderer* CreateRenderer() override;
  IHdrDataBlock* CreateDataBlock() override;
  // Keeps a reference to the new services before it lets the old ones go.
  void SetHostServices(IGUI* services) override;

  // The attached data the renderer is bound to, else the last attached;
  // null when none is attached.
  IHDRData* DataOf(const IHdrRenderer* renderer) const;
  // A document's data goes (with its scene object).
  void Detach(IHDRData* data);

private:
  HdrLibraryObject() = default;
  ~HdrLibraryObject() = default;

  IGUI* services_ = nullptr;
  std::vector<IHDRData*> attached_;
};

}  // namespace gem::hdr
