/*
 * Reads and writes the settings text from one table, kFields, whose rows name an attribute, its
 * range and how it is stored and loaded. Parsing lets expat call the handlers, which share a
 * ParseState and look each attribute up in the table; one bad value refuses the whole text.
 * Writing walks the same rows in order, so a row added there serves both ways.
 */
#include "hdrlib/HdrSettings.h"

#include <expat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/CLocaleText.h"

namespace gem::hdr {
namespace {

// FormatHdrSettings spells this name again in its own text, so the two must change together, or
// what it writes is refused on reading.
constexpr std::string_view kRootElement = "OrvexData";

// One known attribute: its element and name, its range, and where it goes.
struct SettingField {
  std::string_view element;
  std::string_view attribute;
  double least, most;
  bool integer;
  std::function<void(HdrSettings&, double)> store;
  std::function<double(const HdrSettings&)> load;
};

// Rows of one element stand together: FormatHdrSettings begins a new element whenever the name
// changes between rows, so a Tracer row after Observer would write a second Tracer element.
const SettingField kFields[] = {
    {"Tracer", "bounces", 16, 1000, true, [](HdrSettings& s, double v) { s.bounces = static_cast<int>(v); },
     [](const HdrSettings& s) { return s.bounces; }},
    {"Tracer", "energyCutoff", 1e-6, 0.5, false, [](HdrSettings& s, double v) { s.energyCutoff = v; },
     [](const HdrSettings& s) { return s.energyCutoff; }},
    {"Tracer", "passes", 1, 4096, true, [](HdrSettings& s, double v) { s.passes = static_cast<int>(v); },
     [](const HdrSettings& s) { return s.passes; }},
    {"Tracer", "edgeSamples", 1, 64, true, [](HdrSettings& s, double v) { s.edgeSamples = static_cast<int>(v); },
     [](const HdrSettings& s) { return s.edgeSamples; }},
    {"Tracer", "threads", 0, 1024, true, [](HdrSettings& s, double v) { s.threads = static_cast<int>(v); },
     [](const HdrSettings& s) { return s.threads; }},
    {"Environment", "size", 8, 1024, true,
     [](HdrSettings& s, double v) { s.environmentSize = static_cast<int>(v); },
     [](const HdrSettings& s) { return s.environmentSize; }},
    {"Environment", "radius", 0, 1e7, false, [](HdrSettings& s, double v) { s.environmentRadius = v; },
     [](const HdrSettings& s) { return s.environmentRadius; }},
    {"Observer", "image", 0, 1, true, [](HdrSettings& s, double v) { s.observerImage = v != 0.0; },
     [](const HdrSettings& s) { return s.observerImage ? 1.0 : 0.0; }},
    {"Observer", "angle", 0, 90, false, [](HdrSettings& s, double v) { s.observerAngle = v; },
     [](const HdrSettings& s) { return s.observerAngle; }},
    {"Picture", "exposure", 1e-6, 1e6, false, [](HdrSettings& s, double v) { s.exposure = v; },
     [](const HdrSettings& s) { return s.exposure; }},
};

// A whole attribute value as a number of the field's kind and range.
std::optional<double> ReadValue(const SettingField& field, const char* text) {
  double value = 0.0;
  char rest = 0;
  // The %c catches what follows the number: 12x converts two items and is refused, 12 with a
  // trailing space converts one and passes. %lf also reads nan, which would slip through both
  // range comparisons below.
  if (ScanCLocale(text, " %lf %c", &value, &rest) != 1 || !std::isfinite(value)) return std::nullopt;
  if (value < field.least || value > field.most) return std::nullopt;
  if (field.integer && value != std::floor(value)) return std::nullopt;
  return value;
}

struct ParseState {
  HdrSettings settings;
  int depth = 0;
  bool rootSeen = false;
  bool refused = false;
};

// expat lists names and values in turn, ended by a null. If an element occurs twice, the later
// value of an attribute wins.
void TakeAttributes(ParseState& state, std::string_view element, const XML_Char** attributes) {
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    for (const SettingField& field : kFields) {
      if (field.element != element || field.attribute != a[0]) continue;
      const std::optional<double> value = ReadValue(field, a[1]);
      if (!value) {
        state.refused = true;
        return;
      }
      field.store(state.settings, *value);
    }
  }
}

// Settings come from the root's direct children; deeper elements only move the depth, and the
// root's own attributes, such as version, are not looked at.
void XMLCALL StartElement(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(user);
  const std::string_view element(name);
  if (state.depth == 0) {
    if (element != kRootElement) state.refused = true;
    state.rootSeen = true;
  } else if (state.depth == 1) {
    TakeAttributes(state, element, attributes);
  }
  ++state.depth;
}

void XMLCALL EndElement(void* user, const XML_Char*) { --static_cast<ParseState*>(user)->depth; }

}  // namespace

std::optional<HdrSettings> ParseHdrSettings(std::span<const std::uint8_t> text) {
  if (text.empty() || text.size() > kMaxSettingsBytes) return std::nullopt;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return std::nullopt;
  ParseState state;
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, StartElement, EndElement);
  // The size limit above keeps the length within an int. XML_TRUE marks the last piece, so a text
  // cut off before its root closes is an error.
  const bool wellFormed = XML_Parse(parser, reinterpret_cast<const char*>(text.data()),
                                    static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  if (!wellFormed || !state.rootSeen || state.refused) return std::nullopt;
  return state.settings;
}

std::string FormatHdrSettings(const HdrSettings& settings) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvexData version=\"1\">\n";
  std::string_view open;
  for (const SettingField& field : kFields) {
    // The first row finds open empty and closes nothing; the step from Tracer to Environment
    // closes Tracer. The last element is closed after the loop.
    if (field.element != open) {
      if (!open.empty()) text += "/>\n";
      text.append("  <").append(field.element);
      open = field.element;
    }
    // 17 significant digits read back to the same double.
    text.append(" ").append(field.attribute).append("=\"");
    text.append(FormatCLocaleString("%.17g", field.load(settings))).append("\"");
  }
  text += "/>\n</OrvexData>\n";
  return text;
}

}  // namespace gem::hdr
