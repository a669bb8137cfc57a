#include "cuts/Oval.h"

const ClassId OVAL::kClassId = MakeGuid("FE6BC6EE-1C29-11D4-8C66-00105A711E33");
