#include "app/IniText.h"

#include <cstdint>

namespace gem {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLargestCodePoint = 0x10FFFF;
constexpr char32_t kLargestLatin1 = 0xFF;
constexpr char32_t kLastControl = 0x1F;
// A section without a name of its own, as QSettings names it.
constexpr char kGeneralSection[] = "General";
// The mark of QSettings' typed values ("@ByteArray(...)"); a text that
// begins with it is written with it doubled.
constexpr char kTypeMark = '@';
constexpr std::string_view kInvalidValue = "@Invalid()";
constexpr std::string_view kByteArrayStart = "@ByteArray(";
constexpr std::string_view kVariantStart = "@Variant(";

// --- UTF-8 ---

// The code point at text[at], advancing at past it; none for a byte that
// does not begin a whole, shortest UTF-8 sequence of a code point.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) {
    ++at;
    return first;
  }
  int length = 0;
  char32_t c = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, c = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, c = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, c = first & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > kLargestCodePoint || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > kLargestCodePoint || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A line is text when it is whole UTF-8 without control characters (a tab
// aside): what binary garbage almost never is.
bool IsTextLine(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    const std::optional<char32_t> c = NextCodePoint(line, at);
    if (!c || (*c <= kLastControl && *c != '\t') || *c == 0x7F) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// --- section and key names: letters, digits, "_-." as they are, "/" as
// "\", other characters as %XX (up to U+00FF) or %UXXXX (UTF-16 units) ---

void AppendHex(std::string& out, unsigned value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHexDigits[value >> shift & 0xF];
}

std::string EscapedName(std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    const char32_t c = NextCodePoint(name, at).value_or(kReplacement);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
        c == '.') {
      out += static_cast<char>(c);
    } else if (c == '/') {
      out += '\\';
    } else if (c <= kLargestLatin1) {
      out += '%';
      AppendHex(out, c, 2);
    } else if (c < 0x10000) {
      out += "%U";
      AppendHex(out, c, 4);
    } else {
      // A surrogate pair, as QSettings writes it.
      const char32_t v = c - 0x10000;
      for (const char32_t unit : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)}) {
        out += "%U";
        AppendHex(out, unit, 4);
      }
    }
  }
  return out;
}

// Hex digits of text from at, as many as count asks (all there are for 0).
std::optional<unsigned> HexAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int digit = HexValue(text[at + i]);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<unsigned>(digit);
  }
  return value;
}

std::string UnescapedName(std::string_view name) {
  std::string out;
  char32_t highSurrogate = 0;
  for (std::size_t at = 0; at < name.size();) {
    char32_t c = 0;
    if (name[at] == '%' && name.substr(at + 1, 1) == "U" && HexAt(name, at + 2, 4)) {
      c = *HexAt(name, at + 2, 4);
      at += 6;
    } else if (name[at] == '%' && HexAt(name, at + 1, 2)) {
      c = *HexAt(name, at + 1, 2);
      at += 3;
    } else if (name[at] == '\\') {
      c = '/';
      ++at;
    } else {
      c = NextCodePoint(name, at).value_or(kReplacement);
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      highSurrogate = c;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF && highSurrogate != 0)
      c = 0x10000 + ((highSurrogate - 0xD800) << 10) + (c - 0xDC00);
    highSurrogate = 0;
    AppendUtf8(out, c);
  }
  return out;
}

// --- values ---

constexpr std::pair<char, char> kEscapes[] = {{'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'},
                                              {'\r', 'r'}, {'\t', 't'}, {'\v', 'v'}};

// "\x" and the character's number in lower-case hex digits, no leading
// zeros, as QSettings writes it.
void AppendHexEscape(std::string& out, char32_t c) {
  constexpr char kLowerHexDigits[] = "0123456789abcdef";
  out += "\\x";
  if (c >= 0x10) out += kLowerHexDigits[c >> 4 & 0xF];
  out += kLowerHexDigits[c & 0xF];
}

// The named escape of c ("\n" for a line feed), or none.
std::optional<char> EscapeCodeOf(char32_t c) {
  for (const auto& [character, code] : kEscapes) {
    if (c == static_cast<char32_t>(character)) return code;
  }
  return std::nullopt;
}

// The character a named escape code stands for, or none.
std::optional<char> CharacterOfEscape(char code) {
  for (const auto& [character, name] : kEscapes) {
    if (code == name) return character;
  }
  if (code == '"' || code == '\'' || code == '\\' || code == '?') return code;
  return std::nullopt;
}

// Appends c to a value as QSettings writes it; true when a hex digit
// right after it must be escaped too (it would join a "\x.." escape).
bool AppendValueCharacter(std::string& out, char32_t c) {
  if (const std::optional<char> code = EscapeCodeOf(c)) {
    out += '\\';
    out += *code;
    return false;
  }
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
    return false;
  }
  if (c == 0) {
    out += "\\0";
    return true;
  }
  if (c <= kLastControl) {
    AppendHexEscape(out, c);
    return true;
  }
  AppendUtf8(out, c);
  return false;
}

// QSettings' form of a text value: backslash escapes for control characters,
// quotes and backslashes, the whole in quotes when it holds ";", "," or "="
// or begins or ends with a blank; a value that begins with "@" gets another.
std::string EscapedValue(std::string_view value) {
  std::string out;
  if (!value.empty() && value.front() == kTypeMark) out += kTypeMark;
  bool needsQuotes = false;
  bool escapeNextIfHex = false;
  for (std::size_t at = 0; at < value.size();) {
    const char32_t c = NextCodePoint(value, at).value_or(kReplacement);
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeNextIfHex && c < 0x80 && HexValue(static_cast<char>(c)) >= 0) {
      AppendHexEscape(out, c);
    } else {
      escapeNextIfHex = AppendValueCharacter(out, c);
    }
  }
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
  return out;
}

// Reads the escape whose code is text[at - 1] (after its backslash),
// advancing at past it, into out: a named one, "\x" and hex digits, or an
// octal number. An unknown escape stands for nothing, as QSettings reads it.
void ReadEscape(std::string_view text, std::size_t& at, std::string& out) {
  const char code = text[at - 1];
  if (const std::optional<char> character = CharacterOfEscape(code)) {
    out += *character;
    return;
  }
  if (code != 'x' && (code < '0' || code > '7')) return;
  const int base = code == 'x' ? 16 : 8;
  char32_t value = code == 'x' ? 0 : static_cast<char32_t>(code - '0');
  for (; at < text.size(); ++at) {
    const int digit = HexValue(text[at]);
    if (digit < 0 || digit >= base) break;
    value = value * base + static_cast<char32_t>(digit);
    if (value > kLargestCodePoint) value = kReplacement;
  }
  AppendUtf8(out, value);
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The text of a value as QSettings reads it: blanks around it dropped,
// quoted parts taken as they are, backslash escapes (named, \xHH..., octal)
// turned into their characters. A comma is part of the text (QSettings
// would make a list of the parts, which no setting of ours is).
std::string UnescapedValue(std::string_view text) {
  std::string out;
  std::size_t chopLimit = 0;  // blanks up to here are part of the value
  bool quoted = false, wasQuoted = false;
  for (std::size_t at = SkipBlanks(text, 0); at < text.size();) {
    const char c = text[at++];
    if (c == '"') {
      quoted = !quoted;
      wasQuoted = true;
      if (!quoted) at = SkipBlanks(text, at);
    } else if (c != '\\') {
      out += c;
    } else if (at < text.size()) {
      ++at;
      ReadEscape(text, at, out);
    }
    if (quoted || c == '"' || c == '\\') chopLimit = out.size();
  }
  if (!wasQuoted) {
    while (out.size() > chopLimit && IsBlank(out.back())) out.pop_back();
  }
  return out;
}

// The setting a stored value gives: "@@" a text that begins with "@",
// "@ByteArray(...)" its bytes; none for QSettings' invalid or binary values.
std::optional<std::string> SettingOfValue(std::string value) {
  if (value.empty() || value.front() != kTypeMark) return value;
  if (value.size() > 1 && value[1] == kTypeMark) return value.substr(1);
  if (value == kInvalidValue || value.starts_with(kVariantStart)) return std::nullopt;
  if (value.starts_with(kByteArrayStart) && value.back() == ')')
    return value.substr(kByteArrayStart.size(), value.size() - kByteArrayStart.size() - 1);
  return value;
}

// A key line's text up to a comment (";" outside quotes).
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ';' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

IniText IniText::Parse(std::string_view text) {
  IniText ini;
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  std::optional<std::string> section = std::string(kGeneralSection);
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!IsTextLine(line)) continue;
    line = Trimmed(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The keys under a section line that is not whole belong to no
      // section that can be named: they go with it.
      const std::size_t close = line.find(']');
      section.reset();
      if (close != std::string_view::npos) section = UnescapedName(line.substr(1, close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!section || equals == std::string_view::npos) continue;
    const std::string key = UnescapedName(Trimmed(line.substr(0, equals)));
    if (key.empty()) continue;
    std::optional<std::string> value = SettingOfValue(UnescapedValue(WithoutComment(line.substr(equals + 1))));
    if (value) ini.Set(*section, key, *value);
  }
  return ini;
}

std::string IniText::Serialize() const {
  std::string out;
  for (const Section& section : sections_) {
    if (section.entries.empty()) continue;
    if (!out.empty()) out += '\n';
    out += '[' + EscapedName(section.name) + "]\n";
    for (const auto& [key, value] : section.entries) out += EscapedName(key) + '=' + EscapedValue(value) + '\n';
  }
  return out;
}

std::optional<std::string> IniText::Get(const std::string& section, const std::string& key) const {
  const auto s = sectionIndex_.find(section);
  if (s == sectionIndex_.end()) return std::nullopt;
  const Section& found = sections_[s->second];
  const auto k = found.index.find(key);
  if (k == found.index.end()) return std::nullopt;
  return found.entries[k->second].second;
}

void IniText::Set(const std::string& section, const std::string& key, const std::string& value) {
  auto s = sectionIndex_.find(section);
  if (s == sectionIndex_.end()) {
    s = sectionIndex_.emplace(section, sections_.size()).first;
    sections_.push_back({section, {}, {}});
  }
  Section& found = sections_[s->second];
  const auto [k, added] = found.index.emplace(key, found.entries.size());
  if (added) {
    found.entries.emplace_back(key, value);
  } else {
    found.entries[k->second].second = value;
  }
}

void IniText::SetAll(const IniText& other) {
  for (const Section& section : other.sections_) {
    for (const auto& [key, value] : section.entries) Set(section.name, key, value);
  }
}

IniText IniText::Only(const std::set<Key>& keys) const {
  IniText kept;
  for (const Section& section : sections_) {
    for (const auto& [key, value] : section.entries) {
      if (keys.count({section.name, key}) != 0) kept.Set(section.name, key, value);
    }
  }
  return kept;
}

}  // namespace gem
