#pragma once
// IOVSceneDoc: the interface through which the scene's users outside the
// document (the HDR library above all) read it: seven operations in their
// historical order. The document implements it (document/SceneDocument.h);
// it stands here, beside the HDR interfaces that hand it over, so that the
// library reads the document with nothing of the document's own.

#include "colour/NonLinTrans3d.h"
#include "optics/IOVLighting.h"

namespace gem {

// The display gamma without a scene: 1/2.2.
inline constexpr double kDefaultDisplayGamma = 0.454545;

class IOVSceneDoc {
public:
  // Always 2.
  virtual int GetVersion() const = 0;
  // The document's own changed flag or the scene's.
  virtual bool IsModified() const = 0;
  // Clears both.
  virtual void ClearModified() = 0;
  // The scene's lighting; none without a scene.
  virtual IOVLighting* GetLighting() const = 0;
  // The scene's display colour transform; none without a scene.
  virtual const NonLinTrans3d* GetDisplayTransform() = 0;
  // The scene's display gamma.
  virtual void GetGamma(double& gamma) const = 0;
  // The linear part of the display transform as a matrix (row by row) in a
  // and its inverse in b; returns b, or none (a and b untouched) without a
  // transform.
  virtual const double* GetColourMatrices(double a[9], double b[9]) = 0;

protected:
  IOVSceneDoc() = default;
  ~IOVSceneDoc() = default;
};

}  // namespace gem
