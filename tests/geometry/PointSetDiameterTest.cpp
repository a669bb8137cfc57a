// The largest squared distance of a point set through its hull against
// testing every pair: the very same value for sets of many shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/PointSetDiameter.h"

namespace gem {
namespace {

double EveryPair(const std::vector<Vector2d>& p) {
  double largest = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size(); ++j) {
      const Vector2d d = p[j] - p[i];
      largest = std::max(largest, Dot(d, d));
    }
  return largest;
}

struct Shape {
  const char* name;
  std::vector<Vector2d> (*make)(std::mt19937&);
};

std::vector<Vector2d> Scattered(std::mt19937& r) {
  std::normal_distribution<double> n(0.0, 2.0);
  constexpr int kPoints = 700;
  std::vector<Vector2d> p;
  p.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) p.emplace_back(n(r), n(r));
  return p;
}

// Points on a circle (every one a hull corner), repeated and shuffled.
std::vector<Vector2d> Circle(std::mt19937& r) {
  std::vector<Vector2d> p;
  for (int i = 0; i < 500; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 500;
    p.emplace_back(1.5 + std::cos(a), -0.25 + 0.999 * std::sin(a));
    if (i % 7 == 0) p.push_back(p.back());
  }
  std::shuffle(p.begin(), p.end(), r);
  return p;
}

// Collinear points and a grid with many points on the hull's edges.
std::vector<Vector2d> Line(std::mt19937&) {
  constexpr int kPoints = 300;
  std::vector<Vector2d> p;
  p.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) p.emplace_back(0.1 * i, 0.05 * i - 3.0);
  return p;
}
std::vector<Vector2d> Lattice(std::mt19937& r) {
  std::vector<Vector2d> p;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 30; ++x) p.emplace_back(0.1 * x, 0.1 * y);
  std::shuffle(p.begin(), p.end(), r);
  return p;
}

// Outline points as a cluster of zones has them: a long thin sliver with
// points along both edges.
std::vector<Vector2d> Sliver(std::mt19937& r) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Vector2d> p;
  for (int i = 0; i < 400; ++i) {
    const double t = u(r);
    p.emplace_back(4.0 * t, 0.01 * t + (i % 2 ? 1e-3 : 0.0));
  }
  return p;
}

// Points that are not finite: the pairs with them are passed over.
std::vector<Vector2d> WithInfinity(std::mt19937& r) {
  std::vector<Vector2d> p = Scattered(r);
  p[17] = {std::numeric_limits<double>::infinity(), 0.0};
  p[99] = {std::numeric_limits<double>::quiet_NaN(), 1.0};
  return p;
}

TEST(PointSetDiameter, IsTheLargestOfEveryPairForSetsOfManyShapes) {
  const Shape shapes[] = {{"scattered", Scattered}, {"circle", Circle}, {"line", Line},
                          {"lattice", Lattice},     {"sliver", Sliver}, {"infinity", WithInfinity}};
  std::mt19937 random(11);
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    for (int trial = 0; trial < 5; ++trial) {
      const std::vector<Vector2d> p = shape.make(random);
      EXPECT_EQ(LargestSquaredDistance(p), EveryPair(p));
    }
  }
}

TEST(PointSetDiameter, FewPoints) {
  EXPECT_EQ(LargestSquaredDistance({}), 0.0);
  const std::vector<Vector2d> one = {{3.0, 4.0}};
  EXPECT_EQ(LargestSquaredDistance(one), 0.0);
  const std::vector<Vector2d> square = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
  EXPECT_EQ(LargestSquaredDistance(square), 2.0);
}

}  // namespace
}  // namespace gem
