#pragma once
// The ground of the gem picture: what lies straight behind the stone, seen
// where the line of sight passes the stone, in display colours as the
// picture shows any light it sees (the display transform and its gamma). The HDR picture shows the lighting in
// that same direction where its rays miss the stone, so both pictures have the same ground. The background
// commands choose a display colour: the light behind the stone gets the intensity that shows it.

#include <cstdint>

#include "geometry/Vec3.h"

namespace gem {

class IOVLighting;
class Scene;
class TestLight;

// The direction from the stone away from the viewer, where the lighting's
// background light stands (azimuth 180, elevation 0).
inline constexpr Vec3 kBehindTheStone{0.0, 0.0, -1.0};

// CIE XYZ of the lighting's radiance (its ambient term included) straight
// behind the stone, summed over the scene's spectral samples relative to
// equal energy.
Vec3 GroundXyz(IOVLighting& lighting, const Scene& scene);

// The ground's display colour, red in the low byte: each component times
// 255, rounded, in 0..255. The lighting's radiance carries its scale.
std::uint32_t GroundColour(Scene& scene, TestLight& lighting);

// Sets light i of the lighting to the intensity at which the ground's
// largest display component is byte (0 < byte <= 255).
void ShowGroundAs(Scene& scene, TestLight& lighting, int light, int byte);

}  // namespace gem
