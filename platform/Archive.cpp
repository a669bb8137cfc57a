#include "platform/Archive.h"

#include "platform/LittleEndian.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace gem {

// ---------------------------------------------------------------- reader

ArchiveReader ArchiveReader::FromFile(const std::string& path) {
  ArchiveReader r;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return r;
  r.file_.reset(f);
  struct stat info;
  // Only regular files have a size we can bound reads by; a folder opens
  // with fopen on Linux but cannot be read.
  if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) {
    r.file_.reset();
    return r;
  }
  r.size_ = static_cast<std::int64_t>(info.st_size);
  r.open_ = true;
  return r;
}

ArchiveReader ArchiveReader::FromBytes(std::vector<std::uint8_t> bytes) {
  ArchiveReader r;
  r.owned_ = std::move(bytes);
  r.data_ = r.owned_.data();
  r.size_ = static_cast<std::int64_t>(r.owned_.size());
  r.open_ = true;
  return r;
}

ArchiveReader ArchiveReader::FromString(std::string_view text) {
  return FromBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
}

ArchiveReader ArchiveReader::OverMemory(const void* data, std::size_t size) {
  ArchiveReader r;
  r.data_ = static_cast<const std::uint8_t*>(data);
  r.size_ = data ? static_cast<std::int64_t>(size) : 0;
  r.open_ = true;
  return r;
}

std::int64_t ArchiveReader::Available() const {
  const std::int64_t end = bounded_ ? std::min(boundEnd_, size_) : size_;
  return std::max<std::int64_t>(end - position_, 0);
}

std::int64_t ArchiveReader::Remaining() const { return Available(); }

int ArchiveReader::Read(void* buffer, int n) {
  if (n <= 0 || !open_) return 0;
  const int want = static_cast<int>(std::min<std::int64_t>(n, Available()));
  if (want <= 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  int got = 0;
  if (data_) {
    std::memcpy(out, data_ + position_, static_cast<std::size_t>(want));
    got = want;
  } else {
    if (pushedBack_ >= 0) {
      out[got++] = static_cast<unsigned char>(pushedBack_);
      pushedBack_ = -1;
    }
    got += static_cast<int>(std::fread(out + got, 1, static_cast<std::size_t>(want - got), file_.get()));
    // The file shrank under us: what was not read is gone for good.
    if (got < want) size_ = position_ + got;
  }
  position_ += got;
  return got;
}

void ArchiveReader::FillField(unsigned char* bytes, int n) {
  const int got = Read(bytes, n);
  if (got < n) {
    std::memset(bytes + got, 0, static_cast<std::size_t>(n - got));
    failed_ = true;
  }
}

std::uint8_t ArchiveReader::ReadU8() {
  unsigned char b[1];
  FillField(b, 1);
  return b[0];
}

std::uint16_t ArchiveReader::ReadU16() {
  unsigned char b[2];
  FillField(b, 2);
  return static_cast<std::uint16_t>(DecodeLittleEndian(b, 2));
}

std::uint32_t ArchiveReader::ReadU32() {
  unsigned char b[4];
  FillField(b, 4);
  return static_cast<std::uint32_t>(DecodeLittleEndian(b, 4));
}

std::int32_t ArchiveReader::ReadI32() { return static_cast<std::int32_t>(ReadU32()); }

double ArchiveReader::ReadF64() {
  unsigned char b[8];
  FillField(b, 8);
  const std::uint64_t bits = DecodeLittleEndian(b, 8);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

int ArchiveReader::Peek() {
  if (Available() <= 0) return -1;
  if (data_) return data_[position_];
  if (pushedBack_ < 0) {
    const int c = std::fgetc(file_.get());
    if (c == EOF) {
      size_ = position_;
      return -1;
    }
    pushedBack_ = c;
  }
  return pushedBack_;
}

bool ArchiveReader::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  // A call that reports a line always consumes something, so a caller that
  // reads until false cannot loop for ever on a zero limit.
  if (maxChars == 0) maxChars = 1;
  int c = Peek();
  if (c <= 0) return false;  // end of data, or the zero that ends a text
  unsigned char byte;
  while (line.size() < maxChars) {
    c = Peek();
    if (c <= 0) return true;
    Read(&byte, 1);
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  // A line cut at maxChars: a line end right after it belongs to it.
  if (!line.empty() && line.back() == '\r' && Peek() == '\n') {
    line.pop_back();
    Read(&byte, 1);
  } else if (Peek() == '\r') {
    Read(&byte, 1);
    if (Peek() == '\n') Read(&byte, 1);
  } else if (Peek() == '\n') {
    Read(&byte, 1);
  }
  return true;
}

std::int64_t ArchiveReader::Skip(std::int64_t n) {
  const std::int64_t take = std::clamp<std::int64_t>(n, 0, Available());
  if (take == 0 || !open_) return 0;
  // Skipped bytes are never read: a file moves its position, so that a
  // record of gigabytes is passed over at once. Only where it cannot are
  // they read, a piece at a time.
  std::int64_t done = 0;
  if (file_ && pushedBack_ >= 0) {
    unsigned char byte;
    done = Read(&byte, 1);
  }
  if (file_ && fseeko(file_.get(), static_cast<off_t>(take - done), SEEK_CUR) != 0) {
    unsigned char scratch[1024];
    while (done < take) {
      const int chunk = static_cast<int>(std::min<std::int64_t>(take - done, sizeof scratch));
      const int got = Read(scratch, chunk);
      done += got;
      if (got < chunk) break;
    }
    return done;
  }
  position_ += take - done;
  return take;
}

void ArchiveReader::SetBound(std::int64_t size) {
  bounded_ = true;
  // Sizes come from records; one beyond the data is the end of the data.
  const std::int64_t left = std::max<std::int64_t>(size_ - position_, 0);
  boundEnd_ = position_ + std::clamp<std::int64_t>(size, 0, left);
}

ArchiveReader ArchiveReader::ReadBlock(std::int64_t size) {
  const std::int64_t take = std::clamp<std::int64_t>(size, 0, Available());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(take));
  std::int64_t got = 0;
  while (got < take) {
    const int chunk = static_cast<int>(std::min<std::int64_t>(take - got, 1 << 30));
    const int n = Read(bytes.data() + got, chunk);
    got += n;
    if (n < chunk) break;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return FromBytes(std::move(bytes));
}

// ---------------------------------------------------------------- writer

ArchiveWriter ArchiveWriter::ToFile(const std::string& path) {
  ArchiveWriter w;
  w.open_ = false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return w;
  w.file_.reset(f);
  w.open_ = true;
  return w;
}

bool ArchiveWriter::Write(const void* buffer, int n) {
  if (n == 0) return true;
  if (n < 0 || !open_) {
    failed_ = true;
    return false;
  }
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::size_t put = static_cast<std::size_t>(n);
  if (file_) {
    put = std::fwrite(p, 1, static_cast<std::size_t>(n), file_.get());
  } else {
    bytes_.insert(bytes_.end(), p, p + n);
  }
  size_ += static_cast<std::int64_t>(put);
  if (put < static_cast<std::size_t>(n)) failed_ = true;
  return put == static_cast<std::size_t>(n);
}

bool ArchiveWriter::WriteText(std::string_view text) {
  bool ok = true;
  // Texts longer than an int are written in pieces.
  while (!text.empty()) {
    const std::size_t chunk = std::min<std::size_t>(text.size(), 1 << 30);
    ok = Write(text.data(), static_cast<int>(chunk)) && ok;
    text.remove_prefix(chunk);
  }
  return ok;
}

void ArchiveWriter::WriteLE(std::uint64_t v, int n) {
  unsigned char b[8];
  EncodeLittleEndian(b, v, n);
  Write(b, n);
}

void ArchiveWriter::WriteU8(std::uint8_t v) { WriteLE(v, 1); }
void ArchiveWriter::WriteU16(std::uint16_t v) { WriteLE(v, 2); }
void ArchiveWriter::WriteU32(std::uint32_t v) { WriteLE(v, 4); }
void ArchiveWriter::WriteI32(std::int32_t v) { WriteLE(static_cast<std::uint32_t>(v), 4); }

void ArchiveWriter::WriteF64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteLE(bits, 8);
}

bool ArchiveWriter::Close() {
  if (file_) {
    if (std::fclose(file_.release()) != 0) failed_ = true;
  }
  open_ = false;
  return !failed_;
}

}  // namespace gem
