/*
 * Records drawing calls as runs of words in a chain of equal-sized blocks and replays them in
 * order on another device. A recording method calls StartRecord, which reserves the words, writes
 * the opcode and links in a new block when the current one has no room; the method then fills in
 * the operands. Replay walks from firstBlock_ to writePosition_ and steps by the same length table
 * that reserved the words. Texts are copied outside the blocks, and their records hold pointers to
 * the copies.
 */
#include "optics/device/Picture.h"

#include <array>
#include <cstring>

namespace gem {

namespace {

// The continuation has to stay the highest opcode: this count sizes both tables below, and Replay
// rejects whatever lies above it.
constexpr std::uint32_t kOpcodeCount = kOpContinuation + 1;

// Length of each record in words, opcode included: a colour takes 4, its code and r, g, b. It must
// match what the recording method writes and ReplayRecord reads, or replay would take an operand
// for an opcode.
constexpr std::array<int, kOpcodeCount> kRecordWords = [] {
  std::array<int, kOpcodeCount> words{};
  words.fill(1);
  words[kOpClearColor] = 5;
  words[kOpPolygonMode] = 3;
  words[kOpBlendFunc] = 3;
  words[kOpColor] = 4;
  words[kOpVertex2] = 3;
  words[kOpVertex3] = 4;
  words[kOpNewListCompileExecute] = 2;
  words[kOpNewListCompile] = 2;
  words[kOpText] = 5;
  words[kOpContinuation] = 2;
  return words;
}();

// The operation each record without operands replays as (null for the
// records with operands).
using PlainCall = void (GraphicInterface::*)();
// A call through one of these base-class pointers is still virtual, so the target's override runs.
// An opcode left null here needs a case in ReplayRecord, or it replays as nothing.
constexpr std::array<PlainCall, kOpcodeCount> kPlainCalls = [] {
  std::array<PlainCall, kOpcodeCount> calls{};
  calls[kOpClearColorBuffer] = &GraphicInterface::ClearColorBuffer;
  calls[kOpClearDepthBuffer] = &GraphicInterface::ClearDepthBuffer;
  calls[kOpEnableBlend] = &GraphicInterface::EnableBlend;
  calls[kOpDisableBlend] = &GraphicInterface::DisableBlend;
  calls[kOpEnableCullFace] = &GraphicInterface::EnableCullFace;
  calls[kOpDisableCullFace] = &GraphicInterface::DisableCullFace;
  calls[kOpEnableDepthTest] = &GraphicInterface::EnableDepthTest;
  calls[kOpDisableDepthTest] = &GraphicInterface::DisableDepthTest;
  calls[kOpEnableLineStipple] = &GraphicInterface::EnableLineStipple;
  calls[kOpDisableLineStipple] = &GraphicInterface::DisableLineStipple;
  calls[kOpDepthFuncNever] = &GraphicInterface::DepthFuncNever;
  calls[kOpDepthFuncLess] = &GraphicInterface::DepthFuncLess;
  calls[kOpDepthFuncLessEqual] = &GraphicInterface::DepthFuncLessEqual;
  calls[kOpDepthFuncEqual] = &GraphicInterface::DepthFuncEqual;
  calls[kOpDepthFuncGreater] = &GraphicInterface::DepthFuncGreater;
  calls[kOpDepthFuncNotEqual] = &GraphicInterface::DepthFuncNotEqual;
  calls[kOpDepthFuncGreaterEqual] = &GraphicInterface::DepthFuncGreaterEqual;
  calls[kOpDepthFuncAlways] = &GraphicInterface::DepthFuncAlways;
  calls[kOpBeginPoints] = &GraphicInterface::BeginPoints;
  calls[kOpBeginLines] = &GraphicInterface::BeginLines;
  calls[kOpBeginLineStrip] = &GraphicInterface::BeginLineStrip;
  calls[kOpBeginLineLoop] = &GraphicInterface::BeginLineLoop;
  calls[kOpBeginTriangles] = &GraphicInterface::BeginTriangles;
  calls[kOpBeginTriangleStrip] = &GraphicInterface::BeginTriangleStrip;
  calls[kOpBeginTriangleFan] = &GraphicInterface::BeginTriangleFan;
  calls[kOpBeginQuads] = &GraphicInterface::BeginQuads;
  calls[kOpBeginQuadStrip] = &GraphicInterface::BeginQuadStrip;
  calls[kOpBeginPolygon] = &GraphicInterface::BeginPolygon;
  calls[kOpEnd] = &GraphicInterface::End;
  calls[kOpEndList] = &GraphicInterface::EndList;
  return calls;
}();

RecordWord* NewBlock() { return new RecordWord[kPictureBlockWords](); }  // zeroed: link 0

}  // namespace

// The two positions are initialised from firstBlock_, so that member must be declared before them.
Picture::Picture() : firstBlock_(NewBlock()), writePosition_(firstBlock_), currentBlock_(firstBlock_) {}

// Follows the link word of each block, read before the block is deleted. The last block's link is
// still zero, which ends the walk.
Picture::~Picture() {
  for (RecordWord* block = firstBlock_; block != nullptr;) {
    RecordWord* next = block[kBlockLinkWord].AsBlock();
    delete[] block;
    block = next;
  }
}

// Reserves the record and returns its first word, with the opcode set; the caller must fill in the
// operands. A record is never split between blocks: a four-word colour that starts four words
// before the limit still fits, while one word later it goes whole into a new block. The limit must
// leave room for the two-word continuation.
RecordWord* Picture::StartRecord(std::uint32_t opcode) {
  const int words = kRecordWords[opcode];
  if ((writePosition_ - currentBlock_) + words > kRecordEndLimit) {
    // Allocated before anything is written, so a failed allocation leaves the recording as it was.
    RecordWord* next = NewBlock();
    writePosition_[0] = RecordWord::FromCode(kOpContinuation);
    writePosition_[1] = RecordWord::FromPointer(next);  // the link itself when at word 498
    // The destructor finds the next block only by this fixed word, whereas the continuation that
    // Replay follows may lie earlier in the block.
    currentBlock_[kBlockLinkWord] = RecordWord::FromPointer(next);
    currentBlock_ = next;
    writePosition_ = next;
  }
  RecordWord* record = writePosition_;
  record[0] = RecordWord::FromCode(opcode);
  writePosition_ += words;
  return record;
}

// For operations without operands; the opcode must have an entry in kPlainCalls.
void Picture::Record(std::uint32_t opcode) { StartRecord(opcode); }

// Copies the text, so the caller may change or free its own afterwards; null is kept as an empty
// text. Each copy is an allocation of its own, so the returned pointer stays valid when the table
// grows and moves its entries.
const char* Picture::KeepText(const char* text) {
  if (text == nullptr) text = "";
  const std::size_t size = std::strlen(text) + 1;
  auto copy = std::make_unique<char[]>(size);
  std::memcpy(copy.get(), text, size);
  // The capacity doubles when the table is full, so many texts cause few reallocations.
  if (TextCount() == textCapacity_) {
    textCapacity_ = textCapacity_ == 0 ? kFirstTextTableCapacity : 2 * textCapacity_;
    textTable_.reserve(static_cast<std::size_t>(textCapacity_));
  }
  textTable_.push_back(std::move(copy));
  return textTable_.back().get();
}

// Calls the target once for each record. After a colour and an End the words in use are 0 to 4, so
// reading goes from 0 to 4 to 5, the write position, and stops. An empty picture returns true at
// once. An unknown opcode returns false, but the records before it have already been drawn. The
// target must not be this picture, since each replayed call would move the end further away.
bool Picture::Replay(GraphicInterface& target) const {
  const RecordWord* read = firstBlock_;
  while (read != writePosition_) {
    const std::uint32_t opcode = read->AsCode();
    if (opcode > kOpContinuation) return false;
    if (opcode == kOpContinuation) {
      read = read[1].AsBlock();
      continue;
    }
    ReplayRecord(read, target);
    read += kRecordWords[opcode];
  }
  return true;
}

// Relies on Replay having checked the opcode, which indexes the table here without a further test.
void Picture::ReplayRecord(const RecordWord* r, GraphicInterface& target) const {
  const std::uint32_t opcode = r[0].AsCode();
  if (PlainCall call = kPlainCalls[opcode]) {
    (target.*call)();
    return;
  }
  switch (opcode) {
    case kOpClearColor: target.ClearColor(r[1].AsFloat(), r[2].AsFloat(), r[3].AsFloat(), r[4].AsFloat()); break;
    case kOpPolygonMode: target.PolygonMode(r[1].AsInt(), r[2].AsInt()); break;
    case kOpBlendFunc: target.BlendFunc(r[1].AsInt(), r[2].AsInt()); break;
    case kOpColor: target.Color(r[1].AsFloat(), r[2].AsFloat(), r[3].AsFloat()); break;
    case kOpVertex2: target.Vertex2(r[1].AsFloat(), r[2].AsFloat()); break;
    case kOpVertex3: target.Vertex3(r[1].AsFloat(), r[2].AsFloat(), r[3].AsFloat()); break;
    case kOpNewListCompileExecute: target.NewListCompileExecute(r[1].AsCode()); break;
    case kOpNewListCompile: target.NewListCompile(r[1].AsCode()); break;
    case kOpText: target.Text3(r[1].AsFloat(), r[2].AsFloat(), r[3].AsFloat(), r[4].AsText()); break;
    default: break;  // every opcode below the continuation is handled above
  }
}

void Picture::ClearColor(float r, float g, float b, float a) {
  RecordWord* record = StartRecord(kOpClearColor);
  record[1] = RecordWord::FromFloat(r);
  record[2] = RecordWord::FromFloat(g);
  record[3] = RecordWord::FromFloat(b);
  record[4] = RecordWord::FromFloat(a);
}

void Picture::ClearColorBuffer() { Record(kOpClearColorBuffer); }
void Picture::ClearDepthBuffer() { Record(kOpClearDepthBuffer); }
void Picture::EnableBlend() { Record(kOpEnableBlend); }
void Picture::EnableCullFace() { Record(kOpEnableCullFace); }
void Picture::EnableDepthTest() { Record(kOpEnableDepthTest); }
void Picture::EnableLineStipple() { Record(kOpEnableLineStipple); }
void Picture::DisableBlend() { Record(kOpDisableBlend); }
void Picture::DisableCullFace() { Record(kOpDisableCullFace); }
void Picture::DisableDepthTest() { Record(kOpDisableDepthTest); }
void Picture::DisableLineStipple() { Record(kOpDisableLineStipple); }

// The codes are stored unchecked and reach the target as they were given.
void Picture::PolygonMode(int face, int mode) {
  RecordWord* record = StartRecord(kOpPolygonMode);
  record[1] = RecordWord::FromInt(face);
  record[2] = RecordWord::FromInt(mode);
}

void Picture::BlendFunc(int source, int destination) {
  RecordWord* record = StartRecord(kOpBlendFunc);
  record[1] = RecordWord::FromInt(source);
  record[2] = RecordWord::FromInt(destination);
}

void Picture::DepthFuncNever() { Record(kOpDepthFuncNever); }
void Picture::DepthFuncLess() { Record(kOpDepthFuncLess); }
void Picture::DepthFuncLessEqual() { Record(kOpDepthFuncLessEqual); }
void Picture::DepthFuncEqual() { Record(kOpDepthFuncEqual); }
void Picture::DepthFuncGreater() { Record(kOpDepthFuncGreater); }
void Picture::DepthFuncNotEqual() { Record(kOpDepthFuncNotEqual); }
void Picture::DepthFuncGreaterEqual() { Record(kOpDepthFuncGreaterEqual); }
void Picture::DepthFuncAlways() { Record(kOpDepthFuncAlways); }
void Picture::BeginPoints() { Record(kOpBeginPoints); }
void Picture::BeginLines() { Record(kOpBeginLines); }
void Picture::BeginLineStrip() { Record(kOpBeginLineStrip); }
void Picture::BeginLineLoop() { Record(kOpBeginLineLoop); }
void Picture::BeginTriangles() { Record(kOpBeginTriangles); }
void Picture::BeginTriangleStrip() { Record(kOpBeginTriangleStrip); }
void Picture::BeginTriangleFan() { Record(kOpBeginTriangleFan); }
void Picture::BeginQuads() { Record(kOpBeginQuads); }
void Picture::BeginQuadStrip() { Record(kOpBeginQuadStrip); }
void Picture::BeginPolygon() { Record(kOpBeginPolygon); }
void Picture::End() { Record(kOpEnd); }

void Picture::Color(float r, float g, float b) {
  RecordWord* record = StartRecord(kOpColor);
  record[1] = RecordWord::FromFloat(r);
  record[2] = RecordWord::FromFloat(g);
  record[3] = RecordWord::FromFloat(b);
}

void Picture::Vertex3(float x, float y, float z) {
  RecordWord* record = StartRecord(kOpVertex3);
  record[1] = RecordWord::FromFloat(x);
  record[2] = RecordWord::FromFloat(y);
  record[3] = RecordWord::FromFloat(z);
}

void Picture::Vertex2(float x, float y) {
  RecordWord* record = StartRecord(kOpVertex2);
  record[1] = RecordWord::FromFloat(x);
  record[2] = RecordWord::FromFloat(y);
}

// Only the id is recorded here; the target starts the list at replay, and the records up to
// EndList then follow as ordinary calls.
void Picture::NewListCompileExecute(unsigned listId) {
  StartRecord(kOpNewListCompileExecute)[1] = RecordWord::FromCode(listId);
}

void Picture::NewListCompile(unsigned listId) { StartRecord(kOpNewListCompile)[1] = RecordWord::FromCode(listId); }

void Picture::EndList() { Record(kOpEndList); }

void Picture::Text3(float x, float y, float z, const char* text) {
  // The copy comes first: StartRecord already moves the write position, so a failed copy after it
  // would leave a record without its operands in the picture.
  const char* copy = KeepText(text);
  RecordWord* record = StartRecord(kOpText);
  record[1] = RecordWord::FromFloat(x);
  record[2] = RecordWord::FromFloat(y);
  record[3] = RecordWord::FromFloat(z);
  record[4] = RecordWord::FromPointer(copy);
}

// There is no opcode of its own for this, so replay calls the target's Text3, unlike Vertex2,
// which replays as Vertex2.
void Picture::Text2(float x, float y, const char* text) { Text3(x, y, 0.0f, text); }

}  // namespace gem
