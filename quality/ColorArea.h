#pragma once
// The records of the dark-zone clustering: a ColorArea per traced zone, a
// ColorAreaBorder per stretch of zone edge (shared by two areas, or an outer
// one), and ColorAreaList, which is both the list of all areas and a cluster
// of adjoining areas of similar lightness. They live only inside one
// dark-zone analysis (DarkZone.h).

#include "geometry/List.h"
#include "geometry/Vector2d.h"

namespace gem {

class ColorAreaList;

class ColorArea : public DovrelItem {
public:
  double colour[3] = {0.0, 0.0, 0.0};  // X, Y, Z of the zone as traced
  double area = 0.0;                   // absolute area of the zone polygon
  double diameter = 0.0;               // largest distance between two vertices
  ColorAreaList* cluster = nullptr;    // the cluster that holds the area
  double lightness = 0.0;              // set from colour Y (SetAreaLightness)
};

class ColorAreaBorder : public DovrelItem {
public:
  double length = 0.0;
  // |lightness of area1 - lightness of area2| when the first merge pass
  // began; 0 for an outer border.
  double difference = 0.0;
  Vector2d startPoint;
  Vector2d endPoint;
  ColorArea* area1 = nullptr;  // the area whose edge made the border
  ColorArea* area2 = nullptr;  // the area across it; null for an outer border

  bool IsOuter() const { return area2 == nullptr; }
};

class ColorAreaList : public List<ColorArea> {
public:
  // The largest distance between two outline points; 0 with fewer than
  // two.
  double ComputeDiameter() const;

  // Items whose info word points to a startPoint or endPoint of a border:
  // the items are owned, the points belong to the borders.
  DovrelList outlinePoints;
  double area = 0.0;       // sum of the members' areas
  double lightness = 0.0;  // area-weighted mean of the members' lightness
  double diameter = 0.0;   // ComputeDiameter when the outline was last built
};

class ColorAreaBorderList : public List<ColorAreaBorder> {};

// The clusters of one analysis.
class ColorAreaClusterList : public List<ColorAreaList> {};

}  // namespace gem
