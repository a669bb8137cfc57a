#include "cuts/Oval.h"

namespace gem {}  // namespace gem
