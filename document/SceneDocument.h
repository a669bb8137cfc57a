#pragma once
// CSceneDoc: the document base that holds the scene and the HDR bridge and
// answers IOVSceneDoc. CGemDoc (GemDocument.h) is the one document built on
// it.
//
// The document keeps a changed flag of its own; nothing of the program ever
// writes a document back, so the flag never makes anyone ask to save.

#include <memory>

#include "document/DocumentHdr.h"
#include "optics/hdr/IOVSceneDoc.h"
#include "optics/DrawContext.h"
#include "optics/Scene.h"

namespace gem {

class CDocOpt;

class CSceneDoc : public IOVSceneDoc {
public:
  virtual ~CSceneDoc();
  CSceneDoc(const CSceneDoc&) = delete;
  CSceneDoc& operator=(const CSceneDoc&) = delete;

  int GetVersion() const override { return 2; }
  bool IsModified() const override;
  void ClearModified() override { SetModifiedFlag(false); }
  IOVLighting* GetLighting() const override;
  const NonLinTrans3d* GetDisplayTransform() override;
  void GetGamma(double& gamma) const override;
  const double* GetColourMatrices(double a[9], double b[9]) override;

  // Stores the flag; clearing it also clears the scene's (and through it
  // the lighting's).
  virtual void SetModifiedFlag(bool flag);
  // The options; none in the base.
  virtual CDocOpt* GetOptionsOfDocument() { return nullptr; }

  // Paints the scene on the OpenGL context current on this thread.
  TracePassResult Draw(const DrawContext& context);

  // Null only when the scene could not be made.
  Scene* GetScene() const { return scene_.get(); }
  DocumentHdr& Hdr() { return *hdr_; }

protected:
  // Makes the scene (display mode 1, spectral sampling 1) and the HDR
  // bridge of the factory (an unusable one when the factory is empty or
  // makes none).
  explicit CSceneDoc(const HdrFactory& makeHdr);

  bool changed_ = true;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<DocumentHdr> hdr_;
};

}  // namespace gem
