#pragma once
// Reading a ".gem" container (GemContainer.h) into the document.
//
// ReadGemFile reads every record of the file, each through a reader
// bounded to its own stored size, into what it would change, and chooses
// the cut model, without touching any document (GemFileContents.h). The
// document takes what was read in one call (CGemDoc::TakeFile) only once
// the file has been read whole and holds a cut model that builds: it
// resets itself, applies the records in their order, places the cut and
// runs the after-load steps (the snapshot of the file's own settings, the
// stone in its default placement, a new estimate). CGemDoc::LoadGemFile
// does both, and gathers the messages the reading gives into one
// (OpeningMessage.h). A file that cannot be read leaves the document as it
// was.
//
// Records 9995, 9997, 9999, 10002 and 10008 hold parts that are scrambled
// (OstravelStream.h): the whole payload of 9997 and 10008, the stored form
// after the plain prefix of the others.

#include <cstdint>
#include <functional>
#include <memory>

#include "document/DocumentHdr.h"
#include "document/GemRecordIds.h"
#include "geometry/Polyhedron.h"
#include "optics/TestLight.h"
#include "platform/Archive.h"
#include "platform/Stream.h"

namespace gem {

class CutRegistry;
struct GemFileContents;

// Why a file was not read, for the cases in which the reader itself says
// nothing: the caller, which knows the file's name, tells the user.
struct GemReadFailure {
  enum Kind {
    kNone,
    kShownByReader,  // the reader's own message said why (or no cut registry)
    kNotAGemFile,    // not a gem container at all
    kCutShort,       // the file ends inside its header or directory
    kUnknownCut,     // detail: the cut type id the registry does not know
    kOutOfMemory,    // detail: the stored size of the record that did not fit
  };
  Kind kind = kNone;
  std::uint32_t detail = 0;
};

// What reading needs of the program: the cut registry (none: nothing is
// read), the build number the version gates compare with, and the maker of
// the HDR library's data block, called once the directory is read (none, or
// a block of none: HDR settings records are skipped).
struct GemReadSources {
  CutRegistry* registry = nullptr;
  std::uint16_t buildNumber = 0;
  std::function<std::unique_ptr<HdrSettingsBlock>()> makeHdrBlock;
};

// The whole file read into its contents: the chosen cut model and the
// number of records read that count (every record that was read into
// something), or no cut model when the file is not read: no cut registry,
// not a gem container, a header or directory the file does not hold, no
// cut model or none that builds a stone with facets (62000), a material
// record rejected with nothing left of it (62000), a cut the registry does
// not know by its class id (62523 or 62524), a cut type id it does not
// know, a record too large for the memory there is, a file made for a newer
// program (62010); the failure then says why where the reader showed
// nothing. Directory offsets are not used; a record that runs past the end
// of the file is read with the bytes there, and the contents note that the
// file is cut short. Nothing but the messages shown is changed.
GemFileContents ReadGemFile(ArchiveReader& file, const GemReadSources& sources, std::uint32_t mask);
// The lighting, options and HDR records of a container (nothing else is
// read and no cut chosen); the failure is kNone when the header and
// directory could be read.
GemFileContents ReadGemSettings(ArchiveReader& memory, const GemReadSources& sources, std::uint32_t mask);

// The stored polyhedron of record 10008: i32 V, V x three f64, i32 F, F
// facets of i32 k >= 1 and k i32 vertex indices (the low 16 bits used).
// None for a malformed record: negative or too large counts (beyond 16-bit
// counts or the bytes left), k < 1, an index outside 0 to V - 1, a vertex
// that is not finite, or facets whose edges cannot be built.
std::unique_ptr<POLYHEDRON> ReadPolyhedronRecord(STREAM& stream);

// A lighting record (the text of record 9987 and of the settings
// snapshot): a first line of at most 15 characters, "lighting" and the
// version, then the text. firstLineGood says whether the first line was
// such a line; the lighting is none when it was not or the text is
// rejected.
std::unique_ptr<TestLight> ReadLightingRecord(ArchiveReader& archive, bool& firstLineGood);

}  // namespace gem
