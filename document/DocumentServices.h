#pragma once
// What a document takes from the program around it: the cut registry, the
// build number the version gates compare with, the HDR bridge, the
// estimator, the help pages and the built-in lighting container. The
// program's documents use ProgramDocumentServices; tests give their own.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "document/DocumentHdr.h"
#include "quality/DocumentEstimator.h"

namespace gem {

class CutRegistry;

// The fourth number of the program's version.
extern const std::uint16_t kProgramBuildNumber;

struct DocumentServices {
  // None: the document has no default cut and reads no file.
  CutRegistry* cutRegistry = nullptr;
  std::uint16_t buildNumber = 0;
  // Empty: HDR is not usable.
  HdrFactory makeHdr;
  // Empty: the document has no estimator.
  EstimatorFactory makeEstimator;
  // Opens a help page by its file name ("index.htm"); empty: nothing.
  std::function<void(std::string_view page)> openHelpPage;
  // The gem container of the lighting "HDR Disco II"; empty: the command
  // does nothing.
  std::span<const std::uint8_t> builtInLightingContainer;
};

// The application's registry, the program's build number, the default HDR
// bridge and estimator, the compiled-in container; no help launcher (the
// shell sets its own).
DocumentServices ProgramDocumentServices();

}  // namespace gem
