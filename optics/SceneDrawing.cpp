// The scene drawing: the traced stone layer, each zone filled with its
// display colour, held in OpenGL display list 1 so that a redraw that
// changed nothing only replays the list.

#include "optics/SceneDrawing.h"

#include <algorithm>
#include <vector>

#include "geometry/PolyhedronMeasures.h"
#include "optics/Scene1.h"
#include "optics/device/GLDevice.h"
#include "optics/device/Picture.h"
#include "platform/Dcheck.h"
#include "platform/Messages.h"

namespace gem {
namespace {

constexpr unsigned kStoneLayerList = 1;

// The eye looks along -z; the facets are ordered from the nearest for it,
// and the zones are drawn from the last to the first, so that the nearest
// facets are painted last.
constexpr Vec3 kViewingDirection{0.0, 0.0, -1.0};

Vector2d UnitOrZero(Vector2d v) { return v.SetLength(1.0); }

// The length the HDR pass takes for its reference: the stone's narrowest
// top-view width, 1 when it has none.
double ReferenceLength(const POLYHEDRON& polyhedron) {
  double width = 0.0, across = 0.0;
  if (!MeasureMinimumWidth(polyhedron, &width, &across) || !(width > 0.0)) return 1.0;
  return width;
}

void BeginZone(GraphicInterface& device, std::uint32_t pointCount) {
  if (pointCount == 3) device.BeginTriangles();
  else if (pointCount == 4) device.BeginQuads();
  else device.BeginPolygon();
}

}  // namespace

void OffsetZonePolygon(ImageZone& zone, double d) {
  const std::uint32_t n = zone.pointCount;
  if (n < 3) return;
  const std::vector<Vector2d> old(zone.points, zone.points + n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const Vector2d& p = old[i];
    const Vector2d u = UnitOrZero(p - old[(i + 1) % n]);
    const Vector2d w = UnitOrZero(p - old[(i + n - 1) % n]);
    Vector2d b = u + w;
    b.SetLength(d);
    zone.points[i] = p + b;
  }
}

Vec3 NormaliseToMax(const Vec3& c) {
  const double largest = std::max({c.x, c.y, c.z});
  return largest > 1.0 ? c / largest : c;
}

TracePassResult Scene1::Draw(const DrawContext& context) {
  // In HDR mode the layer's output goes to the HDR renderer: nothing is
  // compiled, scaled or drawn here.
  const bool compile = traceMode_ != kHdrTrace;
  GLDevice device(kColoursUnchanged);
  if (!(context.flags & DrawContext::kKeepBuffers)) {
    device.ClearColor(context.background[0], context.background[1], context.background[2], 0.0f);
    device.ClearColorBuffer();
    device.ClearDepthBuffer();
  }
  if (!stoneBody_ || !stoneBody_->SourcePolyhedron()) return TracePassResult::kNoStone;
  if (compile) PushScaledModelView(pictureScale_);

  const Frame placed = ComposeFrames(context.viewFrame, stoneBody_->placement);
  stoneBody_->SortFacetsFrom(placed.rotation.Inverse().Rotate(kViewingDirection));
  StoneMesh mesh;
  mesh.BuildFromPolyhedron(*stoneBody_->CurrentPolyhedron(), placed);

  TracePassResult result = TracePassResult::kTraced;
  if (compile && !(context.flags & DrawContext::kRebuildList) && DisplayListExists(kStoneLayerList)) {
    CallDisplayList(kStoneLayerList);
  } else {
    Picture picture;
    ZonePool localPool;
    ZonePool& pool = context.zonePool ? *context.zonePool : localPool;
    if (compile) picture.NewListCompileExecute(kStoneLayerList);
    pool.Clear();
    pool.count = 0;
    result = TracedLayer(mesh, context.viewFrame, picture, pool);
    if (compile) {
      picture.EndList();
      picture.Replay(device);
    }
  }
  if (compile) PopModelView();
  stoneBody_->UseSourcePolyhedron();
  if (result == TracePassResult::kZonePoolFull)
    ShowMessage("The picture is incomplete: the stone has more image zones than the picture can hold.",
                MessageIcon::kExclamation);
  if (result == TracePassResult::kFailed) ShowMessage(kPicturePassFailedText, MessageIcon::kExclamation);
  return result;
}

TracePassResult Scene1::TracedLayer(const StoneMesh& mesh, const Frame& frame, GraphicInterface& device,
                                    ZonePool& pool) {
  const double reference = traceMode_ == kHdrTrace ? ReferenceLength(*stoneBody_->CurrentPolyhedron()) : 1.0;
  const TracePassResult result = RunTracePass(mesh, frame, pool, reference, -1);
  if (traceMode_ == kHdrTrace) return result;
  FillZones(device, pool);
  return result;
}

void Scene1::FillZones(GraphicInterface& device, ZonePool& pool) {
  device.DisableCullFace();
  device.DisableDepthTest();
  for (std::uint32_t i = pool.count; i-- > 0;) {
    ImageZone* const made = pool.At(i);
    GEM_DCHECK(made != nullptr);  // every zone below the count was made
    ImageZone& zone = *made;
    if (zoneExpansion_ != 0.0) OffsetZonePolygon(zone, zoneExpansion_);
    BeginZone(device, zone.pointCount);
    const Vec3 c = DisplayColour({zone.colour[0], zone.colour[1], zone.colour[2]}, true);
    device.Color(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    for (std::uint32_t k = zone.pointCount; k-- > 0;)
      device.Vertex2(static_cast<float>(zone.points[k].x), static_cast<float>(zone.points[k].y));
    device.End();
  }
}

}  // namespace gem
