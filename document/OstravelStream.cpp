/*
 * Carries record bytes between an archive and the code that reads or writes them, XORing them with
 * a table and the previous stored byte while scrambling is on. A stream either reads or writes:
 * its constructor sets one archive pointer, and a transfer the other way fails the stream. Read
 * and Write advance the shared position and chaining byte, so the order and sizes of calls must
 * add up to the same byte sequence on both sides. The current table is global, and a stream copies
 * it when made, so a later change leaves existing streams as they were.
 */
#include "document/OstravelStream.h"

#include "platform/HexDigit.h"
#include "platform/Messages.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace gem {

namespace {

// Guards currentTable: its 64 bytes are not copied in one step, so an unlocked reader could get a
// mix of two tables.
std::mutex tableMutex;
ScrambleTable currentTable = kDefaultScrambleTable;

// The value without the blanks a settings file may keep around it.
std::string TrimmedText(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Text of nothing but blanks comes out empty, which ApplyScrambleTableSetting reports as absent,
  // not malformed.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

}  // namespace

ScrambleTable CurrentScrambleTable() {
  std::lock_guard lock(tableMutex);
  return currentTable;
}

void SetScrambleTable(const ScrambleTable& table) {
  std::lock_guard lock(tableMutex);
  currentTable = table;
}

bool ParseScrambleTable(std::string_view text, ScrambleTable* table) {
  // 64 entries need exactly 128 characters, which also keeps text[2 * i + 1] in range, up to
  // text[127].
  if (text.size() != 2 * table->size()) return false;
  // Digits are collected aside so that a bad one leaves the caller's table untouched;
  // ApplyScrambleTableSetting relies on this to keep the default.
  ScrambleTable parsed;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const int hi = HexDigitValue(text[2 * i]);
    const int lo = HexDigitValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The shift binds before the OR: "C5" gives 12 << 4 | 5 = 197.
    parsed[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  *table = parsed;
  return true;
}

ScrambleTableSetting ApplyScrambleTableSetting(const Settings& settings) {
  // Starting from the default means an absent or malformed setting also replaces a table set
  // earlier.
  ScrambleTable table = kDefaultScrambleTable;
  const std::string text = TrimmedText(settings.GetText(kScrambleTableSection, kScrambleTableKey, ""));
  ScrambleTableSetting result = ScrambleTableSetting::kAbsent;
  if (!text.empty())
    result = ParseScrambleTable(text, &table) ? ScrambleTableSetting::kUsed : ScrambleTableSetting::kMalformed;
  SetScrambleTable(table);
  return result;
}

void UseScrambleTableSetting(const Settings& settings) {
  if (ApplyScrambleTableSetting(settings) == ScrambleTableSetting::kMalformed)
    ShowMessage(kMalformedScrambleTableText, MessageIcon::kExclamation);
}

OstravelStream::OstravelStream(ArchiveReader* archive) : reader_(archive), table_(CurrentScrambleTable()) {
  SetScrambling(0);
}

OstravelStream::OstravelStream(ArchiveWriter* archive) : OstravelStream(archive, CurrentScrambleTable()) {}

OstravelStream::OstravelStream(ArchiveWriter* archive, const ScrambleTable& table)
    : writer_(archive), table_(table) {
  SetScrambling(0);
}

void OstravelStream::SetScrambling(int on) {
  // Reset when switching off as well as on, so the next scrambled byte meets T[0] and chaining
  // byte 0.
  position_ = 0;
  chain_ = 0;
  scrambling_ = on ? 1 : 0;
}

void OstravelStream::Read(void* buffer, int n) {
  // A negative count is a size that went wrong on its way here: reading
  // nothing and going on would leave the caller's buffer unset.
  if (n < 0) SetFailed();
  if (n <= 0) return;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  // A stream without a reader gets 0 bytes, so the whole buffer is zeroed and the stream fails
  // below.
  const int got = reader_ ? reader_->Read(bytes, n) : 0;
  if (scrambling_) {
    for (int i = 0; i < got; ++i) {
      // Saved before it is overwritten, because the chain runs over stored bytes, not plain ones.
      // With the default table, stored C4 C3 gives C4 ^ 00 ^ C5 = 01, then C3 ^ C4 ^ 07 = 00.
      const std::uint8_t stored = bytes[i];
      bytes[i] = static_cast<std::uint8_t>(stored ^ chain_ ^ table_[position_]);
      position_ = (position_ + 1) % 64;
      chain_ = stored;
    }
  }
  if (got < n) {
    std::memset(bytes + got, 0, static_cast<std::size_t>(n - got));
    SetFailed();
  }
}

const char* OstravelStream::ReadString() {
  // The stream owns the text, so a pointer returned by an earlier call dies here.
  text_.reset();
  const std::uint32_t length = ReadU32(this);
  // Null stands for an empty string as well as for a failure; Failed() tells them apart.
  if (Failed() || length == 0) return nullptr;
  // The length comes from the file: never allocate more than the record
  // still holds, and refuse lengths that Read's int count cannot carry
  // (the one whose + 1 wraps a u32 among them).
  if (length > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    SetFailed();
    return nullptr;
  }
  if (!StreamHas(this, length)) return nullptr;
  text_.reset(new (std::nothrow) char[std::size_t(length) + 1]);
  if (!text_) {
    SetFailed();
    return nullptr;
  }
  Read(text_.get(), static_cast<int>(length));
  if (Failed()) {
    text_.reset();
    return nullptr;
  }
  text_[length] = '\0';
  return text_.get();
}

void OstravelStream::Write(const void* buffer, int n) {
  if (n < 0) SetFailed();
  if (n <= 0) return;
  // Checked after the count, so writing zero bytes succeeds even without a writer.
  if (!writer_) {
    SetFailed();
    return;
  }
  bool ok;
  if (!scrambling_) {
    ok = writer_->Write(buffer, n);
  } else {
    const auto* plain = static_cast<const std::uint8_t*>(buffer);
    std::vector<std::uint8_t> scrambled(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const std::uint8_t stored = static_cast<std::uint8_t>(table_[position_] ^ plain[i] ^ chain_);
      // The sequence moves on before the archive is written, and a failed write does not wind it
      // back.
      position_ = (position_ + 1) % 64;
      chain_ = stored;
      scrambled[static_cast<std::size_t>(i)] = stored;
    }
    ok = writer_->Write(scrambled.data(), n);
  }
  if (!ok) SetFailed();
}

void OstravelStream::WriteString(const char* text) { WriteCountedText(this, text); }

int OstravelStream::StringSize(const char* text) { return CountedTextSize(text); }

std::int64_t OstravelStream::Remaining() const { return reader_ ? reader_->Remaining() : 0; }

bool SkipArchiveBytes(ArchiveReader* archive, std::int32_t n) {
  // A null archive gives false even for n = 0.
  if (n < 0 || !archive) return false;
  if (n == 0) return true;
  return archive->Skip(n) == n;
}

}  // namespace gem
