#include "cuts/DemoDiam1.h"

namespace gem {

namespace {
// Shared with FIXEDDIAM; the registry's order makes a search by class id
// find this stone.
constexpr ClassId kDemo1ClassId = ClassId::FromText("720EF511-FCD3-425A-9C91-E0A5822D0D44");
}  // namespace

DEMODIAM1::DEMODIAM1(WithModel) : DIAMOND(kTemplate) {}

const ClassId& DEMODIAM1::GetClassId() const { return kDemo1ClassId; }

void DEMODIAM1::InitVertex() {
  if (vertexCount != kVertexCount) return;
  for (int i = 0; i < kVertexCount; ++i) vertices[i] = Vector3d(kVertices[i][0], kVertices[i][1], kVertices[i][2]);
}

DIAMOND* DEMODIAM1::Clone() const {
  auto* copy = new DEMODIAM1(WithModel{});
  copy->value_ = value_;
  return FinishClone(copy);
}

DIAMOND* DEMODIAM1::CloneParameters() const {
  auto* copy = new DEMODIAM1();
  copy->value_ = value_;
  return FinishParameterClone(copy);
}

bool DEMODIAM1::CopyParametersTo(DIAMOND* other) const {
  return CopyParameterBlock(this, other, &DEMODIAM1::value_);
}

}  // namespace gem
