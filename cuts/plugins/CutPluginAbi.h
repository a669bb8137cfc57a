#pragma once
/* The interface between the program and the cut plug-in libraries (the
 * libraries in "Cuttings/" beside the program, and the user-cut library).
 * Plug-ins are built against this header. It is plain C so that a library
 * may be written in either language; every export is extern "C".
 *
 * Layouts are those of 64-bit Linux: pointers are 8 bytes, so the records
 * that hold pointers are wider than records of 32-bit builds. The program
 * checks each layout below at compile time.
 *
 * A library reports success by a nonzero int32 result. Exports of the first
 * family take an instance record and a cut id; exports of the CutGen family
 * take the 32-bit handle the library chose in CutGenInitDiamond.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
namespace gem {
extern "C" {
#endif

/* Codes of GetCuttingInfo / CutGenGetCuttingInfo. */
enum {
  kCutInfoRecord = 256,   /* buffer: CutInfoRecord */
  kCutNameRow = 259,      /* buffer: CutParameterNameRow, the library may rename and retype */
  kCutParameterIds = 260, /* buffer: CutParameterIdList */
  kCutOption = 261        /* buffer: one int32 option */
};

/* Closed facet loops of 16-bit vertex indices (each loop repeats its first
 * index at its end), back to back, the whole template ended by this value
 * where the next loop would begin. */
#define CUT_TEMPLATE_END 0xFFFFu

/* One cut of a first-family library, filled by GetCuttingInfo(code 256).
 * The program copies the record and both names at once. */
typedef struct CutInfoRecord {
  uint32_t instanceSize;   /* bytes of the cut's instance data */
  uint8_t classId[16];     /* class id of the cut type (GUID bytes) */
  uint32_t reserved;       /* not read by the program */
  const uint16_t* loops;   /* facet-loop template, or null */
  const char* visibleName; /* zero-terminated */
  const char* listName;    /* zero-terminated */
} CutInfoRecord;

/* The instance record handed to every per-cut export of the first family.
 * It lives inside the program's cut; the vertex pointer is refreshed before
 * every call and is null for a cut without a facet model. */
typedef struct CutInstance {
  const CutInfoRecord* info; /* the program's copy of the information record */
  void* data;                /* instance data block, dataSize bytes */
  int32_t dataSize;
  double* vertices; /* x, y, z per vertex of the cut's facet model, or null */
  int32_t option;   /* what the library gave for code 261, else 1 */
} CutInstance;

/* The parameter ids of a cut, filled with code 260. */
typedef struct CutParameterIdList {
  int32_t capacity; /* entries of ids: 65536 */
  int32_t count;    /* written by the library, at most capacity */
  int32_t one;      /* always 1 */
  int32_t* ids;
} CutParameterIdList;

/* A value type of a parameter (a library may point a name row at one of its
 * own). flags bit 0: kind valid; bit 1: further[0] valid; bit 2: further[1]
 * valid; bit 3: minimum valid; bit 4: maximum valid. Kinds: 1 proportion,
 * 2 angle, 3 length, 4 plain number. */
typedef struct CutParameterType {
  uint32_t flags;
  uint32_t kind;
  uint32_t further[2];
  double minimum;
  double maximum;
} CutParameterType;

/* The names-table row of one parameter, offered with code 259. The type is
 * a code from -2 to -8 or the address of a CutParameterType of the library,
 * which must stay valid while the library is loaded. */
typedef struct CutParameterNameRow {
  int32_t id;
  const char* name;
  intptr_t type;
  int32_t reserved;
} CutParameterNameRow;

/* First family. GetCuttingList and GetCuttingInfo are required. */
typedef int32_t (*GetCuttingListFn)(int32_t* ids, int32_t capacity);
typedef int32_t (*GetCuttingInfoFn)(void* buffer, int32_t cutId, int32_t code);
typedef int32_t (*InitDiamondFn)(CutInstance* instance, int32_t cutId);
typedef int32_t (*InitVertexFn)(CutInstance* instance, int32_t cutId);
/* 1 when the parameters make a valid stone; no other value counts as valid. */
typedef int32_t (*IsCorrectFn)(CutInstance* instance, int32_t cutId);
/* The program passes count 1. */
typedef int32_t (*GetParameterFn)(double* values, int32_t* ids, int32_t count, CutInstance* instance,
                                  int32_t cutId);
typedef int32_t (*SetParameterFn)(double* values, int32_t* ids, int32_t count, CutInstance* instance,
                                  int32_t cutId);

/* CutGen family (all eleven are required) and the user-cut library. */
typedef int32_t (*CutGenInitDiamondFn)(uint32_t* handle);
/* The user-cut library's form: the cut made by CutGenLoadNewCut. */
typedef int32_t (*CutGenInitUserDiamondFn)(uint32_t* handle, int32_t newCutId);
typedef void (*CutGenDeInitDiamondFn)(uint32_t handle);
typedef int32_t (*CutGenGetCuttingInfoFn)(uint32_t handle, void* buffer, int32_t code);
/* vertexCount x, y, z doubles; loops a template as in CutInfoRecord;
 * secondCount must be positive; listChanged = 1 asks the program to rebuild
 * the parameter list. */
typedef int32_t (*CutGenInitVertexFn)(uint32_t handle, int32_t* listChanged, int32_t* vertexCount,
                                      const double** vertices, int32_t* secondCount, const uint16_t** loops);
typedef int32_t (*CutGenIsCorrectFn)(uint32_t handle);
typedef int32_t (*CutGenGetParameterFn)(uint32_t handle, double* values, int32_t* ids, int32_t count);
typedef int32_t (*CutGenSetParameterFn)(uint32_t handle, double* values, int32_t* ids, int32_t count);
/* The cut's visible name. */
typedef const char* (*CutGenGetAppraiserNameFn)(uint32_t handle);
/* The name the cut is listed under. */
typedef const char* (*CutGenGetVisibleNameFn)(uint32_t handle);
typedef void (*CutGenGetClassIdFn)(uint32_t handle, uint8_t classId[16]);
typedef int32_t (*CutGenCopySelfFn)(uint32_t source, uint32_t destination);
/* User-cut library only: reads a cut definition file; the new-cut id, or a
 * negative number on failure. */
typedef int32_t (*CutGenLoadNewCutFn)(const char* path);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(void*) == 8, "the plug-in records are laid out for 64-bit builds");
static_assert(offsetof(CutInfoRecord, classId) == 4 && offsetof(CutInfoRecord, reserved) == 20 &&
              offsetof(CutInfoRecord, loops) == 24 && offsetof(CutInfoRecord, visibleName) == 32 &&
              offsetof(CutInfoRecord, listName) == 40 && sizeof(CutInfoRecord) == 48);
static_assert(offsetof(CutInstance, data) == 8 && offsetof(CutInstance, dataSize) == 16 &&
              offsetof(CutInstance, vertices) == 24 && offsetof(CutInstance, option) == 32 &&
              sizeof(CutInstance) == 40);
static_assert(offsetof(CutParameterIdList, count) == 4 && offsetof(CutParameterIdList, one) == 8 &&
              offsetof(CutParameterIdList, ids) == 16 && sizeof(CutParameterIdList) == 24);
static_assert(offsetof(CutParameterType, further) == 8 && offsetof(CutParameterType, minimum) == 16 &&
              offsetof(CutParameterType, maximum) == 24 && sizeof(CutParameterType) == 32);
static_assert(offsetof(CutParameterNameRow, name) == 8 && offsetof(CutParameterNameRow, type) == 16 &&
              offsetof(CutParameterNameRow, reserved) == 24 && sizeof(CutParameterNameRow) == 32);
} /* namespace gem */
#endif
