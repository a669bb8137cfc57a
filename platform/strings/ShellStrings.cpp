// The desktop shell's texts: the application's names, the document type,
// the status-bar texts of the estimate, and the prompt of every command (the
// string of a command's own number: the status-bar prompt, then after "\n"
// the tooltip).

#include "platform/strings/ShellStringIds.h"
#include "platform/strings/StringParts.h"

namespace gem::strings {
namespace {

constexpr StringResource kTexts[] = {
    // Window title, document name (empty: "Untitled"), name of a new
    // document, open-dialog filter and extension, file type id and name.
    {kDocumentTemplateString,
     "Velmora Travenmoor\n\nTravenmoorBeta\nGem Files (*.gem)\n.gem\nQuillomet.Document\nQuillomet Document"},
    {kApplicationNameString, "Quillomet"},
    {kIdlePromptString, "Ready"},

    {kNoFileOpenedString, "no file opened"},
    {kEstimatingString, "estimating cut quality"},
    {kEstimateComputedString, "Cut quality computed"},

    // Prompts, by command id.
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57616, "Open this document"},
    {57617, "Open this document"},
    {57618, "Open this document"},
    {57619, "Open this document"},
    {57620, "Open this document"},
    {57621, "Open this document"},
    {57622, "Open this document"},
    {57623, "Open this document"},
    {57624, "Open this document"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {57667, "List Help topics\nHelp Topics"},
    {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
    {57670, "Display help\nHelp"},
    {32771, "Virtual gem picture and movie\nVirtual gem picture and movie"},
    {32772, "Show the gem info\nGeneral information (gem report)"},
    {32773, "Show cut quality\nCut Quality"},
    {32778, "Play a movie\nPlay"},
    {32779, "Stop playing a movie\nStop"},
    {32797, "AGS Angular Spectrum Evaluation Tool lighting\nAGS Angular Spectrum Evaluation Tool"},
    {32801, "Change lighting\nSelect different lighting for picture simulation"},
    {32805, "Rotation presets\nRotate diamond to predefined positions"},
    {32828, "Save current diamond image to jpg/bmp file\nSave image"},
};

}  // namespace

const std::span<const StringResource> kShellStrings(kTexts);

}  // namespace gem::strings
