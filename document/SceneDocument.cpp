#include "document/SceneDocument.h"

#include "platform/Cores.h"

namespace gem {

CSceneDoc::CSceneDoc(const HdrFactory& makeHdr) {
  scene_ = CreateScene();
  if (scene_) scene_->SetDisplayMode(kGreyDisplayMode);
  if (makeHdr) hdr_ = makeHdr(*this);
  if (!hdr_) hdr_ = std::make_unique<UnusableHdr>();
  if (scene_) scene_->SetSpectralSampling(1);
  // The picture view traces on the user's thread while the user waits (a
  // turning stone a picture per frame): its passes use every core.
  if (scene_) scene_->SetTraceThreads(AvailableCores());
}

CSceneDoc::~CSceneDoc() = default;

bool CSceneDoc::IsModified() const { return changed_ || (scene_ && scene_->IsModified()); }

void CSceneDoc::SetModifiedFlag(bool flag) {
  changed_ = flag;
  if (!flag && scene_) scene_->SetModified(false);
}

IOVLighting* CSceneDoc::GetLighting() const { return scene_ ? scene_->GetLighting() : nullptr; }

const NonLinTrans3d* CSceneDoc::GetDisplayTransform() { return scene_ ? scene_->GetDisplayTransform() : nullptr; }

void CSceneDoc::GetGamma(double& gamma) const { gamma = scene_ ? scene_->GetGamma() : kDefaultDisplayGamma; }

namespace {

void StoreRowByRow(const Matrix3d& m, double out[9]) {
  for (int i = 0; i < 3; ++i) {
    out[3 * i] = m.rows[i].x;
    out[3 * i + 1] = m.rows[i].y;
    out[3 * i + 2] = m.rows[i].z;
  }
}

}  // namespace

const double* CSceneDoc::GetColourMatrices(double a[9], double b[9]) {
  const NonLinTrans3d* transform = GetDisplayTransform();
  if (!transform) return nullptr;
  // The images of the unit vectors are the columns of the linear part.
  Vec3 columns[3];
  for (int j = 0; j < 3; ++j) {
    const double unit[3] = {j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0};
    double image[3];
    transform->ApplyMatrix(image, unit);
    columns[j] = {image[0], image[1], image[2]};
  }
  const Matrix3d m = Matrix3d(columns[0], columns[1], columns[2]).Transposed();
  StoreRowByRow(m, a);
  StoreRowByRow(m.Inverse(), b);
  return b;
}

TracePassResult CSceneDoc::Draw(const DrawContext& context) {
  return scene_ ? scene_->Draw(context) : TracePassResult::kNoStone;
}

}  // namespace gem
