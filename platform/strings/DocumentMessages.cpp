// The messages the gem document shows while it reads a file, and the name of
// the help page it opens. The texts are the program's own, typing errors
// included; "%s" marks where a name is filled in.

#include "platform/strings/DocumentMessageIds.h"
#include "platform/strings/StringParts.h"

namespace gem::strings {
namespace {

// The maker's web site, where newer versions of the program are found.
#define GEM_MAKER_WEB_SITE "https://www.travenmoor.example/"

constexpr StringResource kTexts[] = {
    {kUnsupportedFormatText,
     "The data format stored in this file is not supported by this version. You probably need to "
     "uppgrade your program."},
    {kMovieVersionUnsupportedText, "The movie data format stored in this file is not supported by this version."},
    {kMovieCorruptedText, "The movie data in this file is corrupted."},
    {kFileNeedsNewerProgramText,
     "This file was generated for more recent Travenmoor software.\n"
     "The version you currently use is outdated and cannot open this file.\n"
     "Please update your Travenmoor at " GEM_MAKER_WEB_SITE},
    {kFileRecommendsNewerProgramText,
     "This file was generated for more recent Travenmoor software.\n"
     "This file is opened but we strongly recommend to update your Travenmoor software at " GEM_MAKER_WEB_SITE
     "."},
    {kNewVersionAvailableText, "New version is available"},
    {kHelpIndexPageText, "index.htm"},
    {kUnknownCutText,
     "This file contains diamond's shape named \"%s\",\nID: %s.\n"
     "This cut is not supported in this version of the Travenmoor.\n"
     "See " GEM_MAKER_WEB_SITE " for the latest version."},
    {kMissingExternalCutText,
     "This file contains diamond's shape named \"%s\",\nID: %s.\n"
     "It is an external cut and the corresponding DLL that implements it is missing.\n"
     "Please, contact the author of the file for the corresponding DLL."},
};

#undef GEM_MAKER_WEB_SITE

}  // namespace

const std::span<const StringResource> kDocumentMessages(kTexts);

}  // namespace gem::strings
