#include "document/DocumentServices.h"

#include "cuts/CutRegistry.h"
#include "document/BuiltInLightingContainer.h"

namespace gem {

const std::uint16_t kProgramBuildNumber = GEM_BUILD_NUMBER;

DocumentServices ProgramDocumentServices() {
  DocumentServices services;
  services.cutRegistry = ApplicationCutRegistry();
  services.buildNumber = kProgramBuildNumber;
  services.makeHdr = DefaultHdrFactory();
  services.makeEstimator = DefaultEstimatorFactory();
  services.builtInLightingContainer = BuiltInLightingContainer();
  return services;
}

}  // namespace gem
