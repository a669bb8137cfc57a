#pragma once
// Archives: the byte readers and writers that files, records and texts go
// through. A reader works over a file or a block of memory; a writer appends
// to a file or to a growing memory buffer.
//
// Reading is bounds-checked: Read() returns how many bytes it delivered, so
// a short read is visible to the caller, and the typed field readers zero
// what they could not read and mark the reader failed. A reader can be
// bounded to the next n bytes, so that a consumer handed one record cannot
// read into the next one.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gem {

class ArchiveReader {
public:
  // An empty reader: nothing to read, not open.
  ArchiveReader() = default;

  // A reader over a regular file; IsOpen() is false when it cannot be opened.
  static ArchiveReader FromFile(const std::string& path);
  // A reader over its own copy of the bytes (a memory file).
  static ArchiveReader FromBytes(std::vector<std::uint8_t> bytes);
  // A reader over its own copy of a text, for loading texts held in memory.
  static ArchiveReader FromString(std::string_view text);
  // A reader over memory the caller keeps alive (compiled-in data).
  static ArchiveReader OverMemory(const void* data, std::size_t size);

  bool IsOpen() const { return open_; }

  // Reads up to n bytes into the buffer and returns the number read: fewer
  // than n at the end of the data or of the bound, 0 for n <= 0.
  int Read(void* buffer, int n);
  // True when all n bytes were read.
  bool ReadExact(void* buffer, int n) { return n >= 0 && Read(buffer, n) == n; }

  // Little-endian fields. A field that cannot be read whole is 0 (its
  // missing bytes zero) and the reader is failed.
  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  std::int32_t ReadI32();
  double ReadF64();

  // Reads one line of text without its line end ("\n" or "\r\n"), at most
  // maxChars characters (a limit of 0 is taken as 1); a longer line leaves
  // the rest for the next call.
  // A zero byte ends the text as the end of the data does (memory texts
  // carry their terminating zero). Returns false when no line is left.
  bool ReadLine(std::string& line, std::size_t maxChars = std::numeric_limits<std::size_t>::max());

  // Consumes up to n bytes without keeping them; returns the number consumed.
  std::int64_t Skip(std::int64_t n);

  // Bytes consumed since the start.
  std::int64_t Position() const { return position_; }
  // Bytes left to read: up to the bound when one is set, else to the end.
  std::int64_t Remaining() const;
  bool AtEnd() const { return Remaining() == 0; }

  // Reading stops `size` bytes from the current position (or at the end of
  // the data, whichever comes first) until ClearBound(). A negative size is
  // taken as 0.
  void SetBound(std::int64_t size);
  void ClearBound() { bounded_ = false; }

  // Reads the next `size` bytes whole into a new memory reader; when fewer
  // remain, the block holds only those (compare its Size() with `size`).
  ArchiveReader ReadBlock(std::int64_t size);

  // Total bytes of the underlying data.
  std::int64_t Size() const { return size_; }

  bool Failed() const { return failed_; }
  void SetFailed() { failed_ = true; }

private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  std::int64_t Available() const;
  int Peek();  // next byte or -1, without consuming
  void FillField(unsigned char* bytes, int n);

  bool open_ = false;
  bool failed_ = false;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<std::uint8_t> owned_;
  const std::uint8_t* data_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  bool bounded_ = false;
  std::int64_t boundEnd_ = 0;
  int pushedBack_ = -1;  // a byte a file reader peeked at
};

class ArchiveWriter {
public:
  // A writer into a memory buffer that grows as needed.
  ArchiveWriter() : open_(true) {}
  // A writer that creates (or truncates) a file; IsOpen() is false on failure.
  static ArchiveWriter ToFile(const std::string& path);

  bool IsOpen() const { return open_; }

  // Appends n bytes; false (and the writer failed) when they could not all
  // be written or n is negative.
  bool Write(const void* buffer, int n);
  bool WriteText(std::string_view text);

  void WriteU8(std::uint8_t v);
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteI32(std::int32_t v);
  void WriteF64(double v);

  // Bytes written so far.
  std::int64_t Size() const { return size_; }
  // The bytes of a memory writer.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // Flushes and closes a file writer; false when anything failed.
  bool Close();

  bool Failed() const { return failed_; }

private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void WriteLE(std::uint64_t v, int n);

  bool open_ = false;
  bool failed_ = false;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<std::uint8_t> bytes_;
  std::int64_t size_ = 0;
};

}  // namespace gem
