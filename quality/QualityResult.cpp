/*
 * Fills a result from a score; the provisional setter runs the graded one, then replaces only the
 * text.
 */
#include "quality/QualityResult.h"

#include "quality/GradeBands.h"

namespace gem {

void QualityResult::SetValue(double v) {
  value = v;
  state = kComputed;
  text.clear();
  GradeFromScore(v, colour, text);
}

void QualityResult::SetProvisionalValue(double v) {
  SetValue(v);
  text = kProvisionalText;
}

}  // namespace gem
