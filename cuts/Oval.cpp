#include "cuts/Oval.h"

namespace gem {

const ClassId OVAL::kClassId = MakeGuid("FE6BC6EE-1C29-11D4-8C66-00105A711E33");

}  // namespace gem
