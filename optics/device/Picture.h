#pragma once
// The recording device: it keeps every drawing call in a chain of fixed-size
// word blocks and replays them later, in the same order, onto another device.
// The scene computes a layer into a Picture that opens and closes a display
// list, and replays it onto a GLDevice, so that the list is compiled in one go
// once the layer's computation is done.
//
// A record is an opcode word followed by one word per operand (a float, a
// code, a list id or a text), with a fixed size per opcode. A block holds
// kPictureBlockWords words: records, and in its last word the link to the
// next block. A record never straddles two blocks: when it would not fit,
// a continuation record (its opcode and the next block) ends the block. The
// recording ends at the write position; there is no end marker.
//
// Words are pointer-sized, so that a text or block pointer fits whole on a
// 64-bit machine; floats and codes keep 32 bits inside them.

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "optics/device/GraphicInterface.h"

namespace gem {

// Opcodes of the records. They pair each enable with its disable and number
// Vertex2 before Vertex3, unlike the slot order of the device's operations.
enum PictureOpcode : std::uint32_t {
  kOpClearColor = 0,
  kOpClearColorBuffer = 1,
  kOpClearDepthBuffer = 2,
  kOpEnableBlend = 3,
  kOpDisableBlend = 4,
  kOpEnableCullFace = 5,
  kOpDisableCullFace = 6,
  kOpEnableDepthTest = 7,
  kOpDisableDepthTest = 8,
  kOpEnableLineStipple = 9,
  kOpDisableLineStipple = 10,
  kOpPolygonMode = 11,
  kOpBlendFunc = 12,
  kOpDepthFuncNever = 13,
  kOpDepthFuncLess = 14,
  kOpDepthFuncLessEqual = 15,
  kOpDepthFuncEqual = 16,
  kOpDepthFuncGreater = 17,
  kOpDepthFuncNotEqual = 18,
  kOpDepthFuncGreaterEqual = 19,
  kOpDepthFuncAlways = 20,
  kOpBeginPoints = 21,
  kOpBeginLines = 22,
  kOpBeginLineStrip = 23,
  kOpBeginLineLoop = 24,
  kOpBeginTriangles = 25,
  kOpBeginTriangleStrip = 26,
  kOpBeginTriangleFan = 27,
  kOpBeginQuads = 28,
  kOpBeginQuadStrip = 29,
  kOpBeginPolygon = 30,
  kOpEnd = 31,
  kOpColor = 32,
  kOpVertex2 = 33,
  kOpVertex3 = 34,
  kOpNewListCompileExecute = 35,
  kOpNewListCompile = 36,
  kOpEndList = 37,
  kOpText = 38,          // Text3 and Text2 alike
  kOpContinuation = 39,  // the rest of the recording is in the block named
};

// One recorded word: a 32-bit float, a 32-bit code, or a pointer.
class RecordWord {
public:
  static RecordWord FromCode(std::uint32_t code) { return RecordWord(code); }
  static RecordWord FromInt(std::int32_t value) { return RecordWord(static_cast<std::uint32_t>(value)); }
  static RecordWord FromFloat(float value) { return RecordWord(std::bit_cast<std::uint32_t>(value)); }
  static RecordWord FromPointer(const void* pointer) {
    return RecordWord(reinterpret_cast<std::uintptr_t>(pointer));
  }

  std::uint32_t AsCode() const { return static_cast<std::uint32_t>(bits_); }
  std::int32_t AsInt() const { return static_cast<std::int32_t>(AsCode()); }
  float AsFloat() const { return std::bit_cast<float>(AsCode()); }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a text word holds the text's address
  const char* AsText() const { return reinterpret_cast<const char*>(bits_); }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a block word holds the block's address
  RecordWord* AsBlock() const { return reinterpret_cast<RecordWord*>(bits_); }
  bool IsZero() const { return bits_ == 0; }

  RecordWord() = default;

private:
  explicit RecordWord(std::uintptr_t bits) : bits_(bits) {}
  std::uintptr_t bits_ = 0;
};
static_assert(sizeof(RecordWord) == sizeof(void*), "a recorded word holds a whole pointer");

inline constexpr int kPictureBlockWords = 500;
inline constexpr int kBlockLinkWord = kPictureBlockWords - 1;  // word 499
// Records end before this word: it stays free for a continuation, whose
// pointer then falls on the link word.
inline constexpr int kRecordEndLimit = kPictureBlockWords - 2;  // word 498
inline constexpr int kFirstTextTableCapacity = 16;

class Picture final : public GraphicInterface {
public:
  Picture();
  ~Picture() override;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Plays the whole recording onto target, in order. False when a record
  // with an opcode above the continuation's was met; the records before it
  // have been played then. The recording is unchanged and may be replayed
  // again.
  bool Replay(GraphicInterface& target) const;

  // The layout, for inspection.
  const RecordWord* FirstBlock() const { return firstBlock_; }
  const RecordWord* CurrentBlock() const { return currentBlock_; }
  const RecordWord* WritePosition() const { return writePosition_; }
  std::int32_t TextCount() const { return static_cast<std::int32_t>(textTable_.size()); }
  std::int32_t TextCapacity() const { return textCapacity_; }

  void ClearColor(float r, float g, float b, float a) override;
  void ClearColorBuffer() override;
  void ClearDepthBuffer() override;
  void EnableBlend() override;
  void EnableCullFace() override;
  void EnableDepthTest() override;
  void EnableLineStipple() override;
  void DisableBlend() override;
  void DisableCullFace() override;
  void DisableDepthTest() override;
  void DisableLineStipple() override;
  void PolygonMode(int face, int mode) override;
  void BlendFunc(int source, int destination) override;
  void DepthFuncNever() override;
  void DepthFuncLess() override;
  void DepthFuncLessEqual() override;
  void DepthFuncEqual() override;
  void DepthFuncGreater() override;
  void DepthFuncNotEqual() override;
  void DepthFuncGreaterEqual() override;
  void DepthFuncAlways() override;
  void BeginPoints() override;
  void BeginLines() override;
  void BeginLineStrip() override;
  void BeginLineLoop() override;
  void BeginTriangles() override;
  void BeginTriangleStrip() override;
  void BeginTriangleFan() override;
  void BeginQuads() override;
  void BeginQuadStrip() override;
  void BeginPolygon() override;
  void End() override;
  void Color(float r, float g, float b) override;
  void Vertex3(float x, float y, float z) override;
  void Vertex2(float x, float y) override;
  void NewListCompileExecute(unsigned listId) override;
  void NewListCompile(unsigned listId) override;
  void EndList() override;
  // The text is copied: the caller's buffer may change or go afterwards.
  void Text3(float x, float y, float z, const char* text) override;
  void Text2(float x, float y, const char* text) override;

private:
  friend struct PictureTestAccess;

  // Room for a record of opcode's size, after a continuation where the
  // current block is too full; stores the opcode and returns its word.
  RecordWord* StartRecord(std::uint32_t opcode);
  void Record(std::uint32_t opcode);
  const char* KeepText(const char* text);
  // One record of an opcode below the continuation's.
  void ReplayRecord(const RecordWord* record, GraphicInterface& target) const;

  RecordWord* firstBlock_;
  RecordWord* writePosition_;
  RecordWord* currentBlock_;
  // The text copies, in recording order; room for textCapacity_ of them,
  // 16 from the first text on, doubled whenever it is full.
  std::vector<std::unique_ptr<char[]>> textTable_;
  std::int32_t textCapacity_ = 0;
};

}  // namespace gem
