#include "optics/CrystalRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/CLocaleText.h"

namespace gem {
namespace {

constexpr std::string_view kTagLine = "CRYST  1\r\n";
constexpr char kFirstTagWord[] = "CRYS";
constexpr char kSecondTagWord[] = "T  1";
constexpr char kSpectrumFirstWord[] = "SPCT";
constexpr char kSpectrumSecondWord[] = "01AS";
constexpr std::string_view kRefractionTag = "Refract ";
constexpr std::string_view kAbsorptionTag = "Absorb  ";
constexpr std::string_view kIsotropicKind = "isotropic";
constexpr std::string_view kLineEnd = "\r\n";
constexpr const char* kUnknownName = "unknown";
constexpr int kSectionTagSize = 8;
// The writer's work buffer for one formatted text.
constexpr std::size_t kWorkBufferSize = 256;

// Reads four bytes and compares them with a tag word (its bytes in file order).
bool ReadTagWord(ArchiveReader& archive, const char (&word)[5]) {
  char bytes[4];
  return archive.Read(bytes, 4) == 4 && std::memcmp(bytes, word, 4) == 0;
}

// One line within the length limit; `consumed` gets the bytes it took with
// its line end. False when no line is left or the line is too long.
bool ReadMaterialLine(ArchiveReader& archive, std::string& line, int& consumed) {
  const std::int64_t start = archive.Position();
  const bool read = archive.ReadLine(line, kMaxCrystalLineLength + 1);
  consumed = static_cast<int>(archive.Position() - start);
  return read && line.size() <= kMaxCrystalLineLength;
}

// Parses the pieces of a sample line, separated by ';' (empty pieces are
// skipped), each " %ld, %f". False at the first bad piece.
bool ParseSamples(std::string& line, Spectrum& spectrum) {
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find(';', start);
    if (end == std::string::npos) end = line.size();
    if (end > start) {
      if (end < line.size()) line[end] = '\0';
      long wavelength = 0;
      float value = 0.0f;
      if (ScanCLocale(line.c_str() + start, " %ld, %f", &wavelength, &value) != 2 || !std::isfinite(value))
        return false;
      spectrum.Append(static_cast<std::uint16_t>(wavelength), value);
    }
    start = end + 1;
  }
  return true;
}

// Reads the next section tag and, when it is `tag`, the spectrum after it.
// Adds what it read to the count; false when the text must fail.
bool ReadSection(ArchiveReader& archive, std::string_view tag, Spectrum& spectrum, bool& present, int& count,
                 bool& tagComplete) {
  char bytes[kSectionTagSize];
  const int got = archive.Read(bytes, kSectionTagSize);
  count += got;
  tagComplete = got == kSectionTagSize;
  if (!tagComplete) return false;
  // Any other tag is consumed and ignored; the spectrum stays as built.
  if (std::string_view(bytes, kSectionTagSize) != tag) return true;
  present = true;
  const int result = ReadSpectrumRecord(archive, spectrum);
  count += std::abs(result);
  return result > 0;
}

struct HeaderFields {
  bool good = false;
  std::string name;
  double density = 0.0;
};

HeaderFields ScanHeader(const std::string& line) {
  char kind[32] = "";
  char name[256] = "";
  float density = 0.0f;
  // Widths bound every field: a longer kind fails below, a longer name is cut.
  const int fields = ScanCLocale(line.c_str(), "%31s %f %255s", kind, &density, name);
  HeaderFields header;
  header.good = fields >= 2 && kind == kIsotropicKind && std::isfinite(density);
  header.name = fields >= 3 ? name : kUnknownName;
  header.density = static_cast<double>(density);
  return header;
}

// The text after the tag line. Returns its byte count, negated when it
// failed, 0 when it has no header line; `made` holds the material read,
// whole or not.
int ParseCrystalText(ArchiveReader& archive, std::unique_ptr<CIsotropicCrystal>& made) {
  std::string line;
  int count = 0;
  if (!ReadMaterialLine(archive, line, count)) return count == 0 ? kCrystalRecordNoText : -count;
  const HeaderFields header = ScanHeader(line);
  if (!header.good) return -count;

  made = std::make_unique<CIsotropicCrystal>();
  made->SetName(header.name.c_str());
  made->SetDensity(header.density);

  Spectrum refraction;
  Spectrum absorption;
  bool hasRefraction = false;
  bool hasAbsorption = false;
  bool tagComplete = false;
  bool good = ReadSection(archive, kRefractionTag, refraction, hasRefraction, count, tagComplete);
  if (tagComplete)
    good = ReadSection(archive, kAbsorptionTag, absorption, hasAbsorption, count, tagComplete) && good;
  good = good && tagComplete;

  if (hasRefraction) made->SetRefractionSpectrum(std::move(refraction));
  if (hasAbsorption) made->SetAbsorptionSpectrum(std::move(absorption));
  return good ? count : -count;
}

// The characters a formatting call left in the work buffer.
std::size_t FormattedLength(int length) {
  return static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(kWorkBufferSize) - 1));
}

// Counts what is written; with no archive it only counts.
class RecordOutput {
public:
  explicit RecordOutput(ArchiveWriter* archive) : archive_(archive) {}
  void Put(std::string_view text) {
    size_ += static_cast<int>(text.size());
    if (archive_ && !archive_->WriteText(text)) failed_ = true;
  }
  int Size() const { return size_; }
  bool Failed() const { return failed_; }

private:
  ArchiveWriter* archive_;
  int size_ = 0;
  bool failed_ = false;
};

// "isotropic <density> <name>" with its line end, no longer than the work
// buffer holds with its terminating zero.
std::string HeaderLine(const CIsotropicCrystal& material) {
  char buffer[kWorkBufferSize];
  const int prefix = FormatCLocale(buffer, sizeof buffer, "isotropic %9g ", material.GetDensity());
  std::string line(buffer, FormattedLength(prefix));
  const std::string& name = material.GetName();
  const std::size_t room = kWorkBufferSize - 1 - line.size() - kLineEnd.size();
  const std::size_t nameLength = std::min({name.find_first_of("\r\n"), name.size(), room});
  line.append(name, 0, nameLength);
  line.append(kLineEnd);
  return line;
}

void PutSpectrum(RecordOutput& out, const Spectrum& spectrum) {
  out.Put(kSpectrumFirstWord);
  out.Put(kSpectrumSecondWord);
  char buffer[kWorkBufferSize];
  for (const SpectrumSample& s : spectrum.Samples()) {
    // A float with six decimals needs at most 47 characters.
    const int length = FormatCLocale(buffer, sizeof buffer, " %03d, %8.6f;", static_cast<int>(s.wavelength),
                                     static_cast<double>(s.value));
    out.Put(std::string_view(buffer, FormattedLength(length)));
  }
  out.Put(kLineEnd);
}

}  // namespace

int ReadSpectrumRecord(ArchiveReader& archive, Spectrum& spectrum) {
  if (!ReadTagWord(archive, kSpectrumFirstWord)) return kCrystalRecordBadFirstTag;
  std::string line;
  int consumed = 0;
  if (!ReadTagWord(archive, kSpectrumSecondWord)) return kCrystalRecordBadSecondTag;
  const bool read = ReadMaterialLine(archive, line, consumed);
  if (!read && consumed == 0) return kCrystalRecordBadSecondTag;
  const int count = 2 * 4 + consumed;
  spectrum.Clear();
  if (!read) return -count;
  return ParseSamples(line, spectrum) ? count : -count;
}

int ReadCrystalRecord(ArchiveReader& archive, std::unique_ptr<CIsotropicCrystal>& material) {
  if (!ReadTagWord(archive, kFirstTagWord)) return kCrystalRecordBadFirstTag;
  if (!ReadTagWord(archive, kSecondTagWord)) return kCrystalRecordBadSecondTag;
  std::string rest;
  int restBytes = 0;
  if (!ReadMaterialLine(archive, rest, restBytes)) return kCrystalRecordBadSecondTag;
  const int tagBytes = 8 + restBytes;

  std::unique_ptr<CIsotropicCrystal> made;
  const int text = ParseCrystalText(archive, made);
  if (text <= 0) return text - tagBytes;  // the half-read material goes
  material = std::move(made);
  return text + tagBytes;
}

int WriteCrystalRecord(ArchiveWriter* archive, const CIsotropicCrystal* material, bool sizeOnly) {
  if (!material || (!archive && !sizeOnly)) return 0;
  RecordOutput out(sizeOnly ? nullptr : archive);
  out.Put(kTagLine);
  out.Put(HeaderLine(*material));
  out.Put(kRefractionTag);
  PutSpectrum(out, material->Refraction());
  out.Put(kAbsorptionTag);
  PutSpectrum(out, material->Absorption());
  return out.Failed() ? 0 : out.Size();
}

}  // namespace gem
