// The texts of the cut-quality form and its dialogs, quoted as the program
// has them: the notice of a stone that cannot be estimated, the measure
// titles, and the help folder and the names of its pages.

#include "platform/strings/CutQualityStringIds.h"
#include "platform/strings/StringParts.h"

namespace gem::strings {
namespace {

constexpr StringResource kTexts[] = {
    {kCannotEstimateText,
     "Cannot estimate cut quality because %s. This version can estimate cut quality only for colorless "
     "diamonds."},
    {kMeasureTitlesText,
     "Light return (mono)\nLight return (stereo)\nDark zone (mono)\nContrast (raw)\nContrast (norm)"},
    // The help folder is found beside the program, so its name stands
    // between the program's folder and the page's name.
    {kHelpFolderText, "/help/"},
    {kBrilliancePageText, "brilliance.htm"},
    {kMeasurePageTextFirst + 0, "l_ret.htm"},
    {kMeasurePageTextFirst + 1, "l_ret.htm"},
    {kMeasurePageTextFirst + 2, "ll_mono.htm"},
    {kMeasurePageTextFirst + 3, "ll_stereo.htm"},
    {kMeasurePageTextFirst + 4, "contrast.htm"},
};
static_assert(kMeasurePageTextFirst + 4 == kMeasurePageTextLast);

}  // namespace

const std::span<const StringResource> kCutQualityStrings(kTexts);

}  // namespace gem::strings
