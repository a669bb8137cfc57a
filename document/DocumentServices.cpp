#include "document/DocumentServices.h"

#include "cuts/CutRegistry.h"
#include "document/BuiltInLightingContainer.h"
#include "quality/CalcGemPerformance.h"

namespace gem {

const std::uint16_t kProgramBuildNumber = GEM_BUILD_NUMBER;

DocumentServices ProgramDocumentServices() {
  DocumentServices services;
  services.cutRegistry = ApplicationCutRegistry();
  services.buildNumber = kProgramBuildNumber;
  services.makeHdr = DefaultHdrFactory();
  // The cut-quality estimator of the application's registry as it is when
  // an estimator is made.
  services.makeEstimator = [] { return CCalcGemPerformance::Create(ApplicationCutRegistry()); };
  services.builtInLightingContainer = BuiltInLightingContainer();
  return services;
}

}  // namespace gem
