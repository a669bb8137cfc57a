#pragma once
// EvaluationResult: the values of one evaluated view, or the weighted mean
// of several. After normalisation meanLuminance and viewValue are ratios to
// the reference brilliant seen the same way; zoneArea and darkZoneFactor stay
// as measured.

namespace gem {

struct EvaluationResult {
  double meanLuminance = 0.0;   // 100 x the area-weighted mean luminance
  double viewValue = 0.0;       // mean lightness, or the dark-zone value
  double zoneArea = 1.0;        // total area of the traced zones
  double darkZoneFactor = 0.0;  // cluster-count factor of the dark-zone analysis

  // Every value 0, then zoneArea 1 (a cleared result never divides by 0).
  void Clear() { *this = EvaluationResult{}; }
  // Sums and scaling of the three values that are averaged over views;
  // darkZoneFactor is left alone.
  void Add(const EvaluationResult& other) {
    meanLuminance += other.meanLuminance;
    viewValue += other.viewValue;
    zoneArea += other.zoneArea;
  }
  void Scale(double f) {
    meanLuminance *= f;
    viewValue *= f;
    zoneArea *= f;
  }
  void CopyFrom(const EvaluationResult& other) { *this = other; }
};

}  // namespace gem
