/*
 * NcCodeArray.h - the NC program as an NC check plug-in reads it.
 *
 * CheckNcCode receives a pointer to the viewer's element array (a C++
 * CZtNcCodePtrArray).  A plug-in reads it in place through the structs
 * below, which mirror the C++ classes on 64-bit Linux with g++ or clang
 * (the Itanium C++ ABI): every class starts with its virtual-table pointer,
 * then its fields in order at their natural alignment; a vector is three
 * pointers (first element, end of the elements, end of the capacity).  The
 * viewer pins every offset here against its classes at compile time.
 *
 * Ownership: everything belongs to the viewer.  A check reads; it never
 * writes, frees or keeps a pointer after CheckNcCode returns.
 *
 * Units: millimetres, mm/min, radians.  Texts are NUL-terminated UTF-8.
 */
#ifndef PILVO_NC_CODE_ARRAY_H
#define PILVO_NC_CODE_ARRAY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- modal flags: the G-code state after a line ------------------------
   Within one group, setting a code clears the others of the group. */
#define NC_MODAL_G00 0x1   /* motion: rapid traverse */
#define NC_MODAL_G01 0x2   /* motion: linear cutting feed */
#define NC_MODAL_G02 0x4   /* motion: circular, clockwise */
#define NC_MODAL_G03 0x8   /* motion: circular, counter-clockwise */
#define NC_MODAL_G17 0x10  /* plane XY */
#define NC_MODAL_G18 0x20  /* plane ZX */
#define NC_MODAL_G19 0x40  /* plane YZ */
#define NC_MODAL_G90 0x100 /* absolute coordinates */
#define NC_MODAL_G91 0x200 /* incremental coordinates */

#define NC_MODAL_MOTION_MASK 0xF
#define NC_MODAL_PLANE_MASK 0x70
#define NC_MODAL_DISTANCE_MASK 0x300
/* A move is a cutting move when its modal flags hold any of these. */
#define NC_MODAL_CUTTING_MASK 0xE

/* ---- word flags: the addresses written on the line itself -------------- */
#define NC_WORD_X 0x1000
#define NC_WORD_Y 0x2000
#define NC_WORD_Z 0x4000
#define NC_WORD_I 0x10000
#define NC_WORD_J 0x20000
#define NC_WORD_K 0x40000
#define NC_WORD_F 0x100000
/* A line is a move when it holds any of X, Y, Z, I, J, K (F alone is not). */
#define NC_WORD_MOVE_MASK 0x77000

/* ---- element kinds, as GetCodeType returns them ------------------------ */
#define NC_CODE_TYPE_PLAIN 0 /* NcCode: a line that moves nothing */
#define NC_CODE_TYPE_LINE 1  /* NcCode: a G00 or G01 move */
#define NC_CODE_TYPE_ARC 2   /* NcCodeArc: a G02 or G03 move */

typedef struct NcPoint3 {
  float x, y, z;
} NcPoint3;

struct NcCode;

/* The virtual table of every element.  Its first two slots are the
   destructors, which free the viewer's memory: never call them.  Translate
   changes the element: a check must not call it either. */
typedef struct NcCodeVtable {
  void (*destructor)(struct NcCode* self);
  void (*deletingDestructor)(struct NcCode* self);
  /* NC_CODE_TYPE_PLAIN, _LINE or _ARC. */
  int (*GetCodeType)(const struct NcCode* self);
  /* Travel of the move from previous (0 for a plain element). */
  float (*GetLength)(const struct NcCode* self, const NcPoint3* previous);
  /* Box of the move from previous, the arc's circle extremes included. */
  void (*GetBoundingBox)(const struct NcCode* self, const NcPoint3* previous, NcPoint3* min, NcPoint3* max);
  void (*Translate)(struct NcCode* self, const NcPoint3* offset);
} NcCodeVtable;

/* One line of the program (every kind starts like this).  40 bytes. */
typedef struct NcCode {
  const NcCodeVtable* vtable;
  const char* text;   /* the line as read, without its line break; never NULL */
  int32_t modalFlags; /* NC_MODAL_* after the line */
  int32_t wordFlags;  /* NC_WORD_* of the line */
  float feedrate;     /* mm/min of this move; 0 for a line that moves nothing */
  NcPoint3 end;       /* tool position after the line */
} NcCode;

/* A G02 or G03 move (kind NC_CODE_TYPE_ARC).  88 bytes. */
typedef struct NcCodeArc {
  NcCode code;
  NcPoint3 centre;  /* previous point + (I, J, K) */
  float radius;     /* |(I, J, K)| */
  float startAngle; /* plane angle of the previous point about the centre */
  float sweepAngle; /* signed: > 0 clockwise (G02), < 0 counter-clockwise */
  /* The polyline without its start point: the points in between, then end
     as the last one.  Empty when the arc precision is not positive. */
  const NcPoint3* pointsBegin;
  const NcPoint3* pointsEnd;
  const NcPoint3* pointsCapacityEnd;
} NcCodeArc;

/* The program: one element per line, in file order.  56 bytes are shown
   here; the viewer's object goes on with fields of its own. */
typedef struct NcCodePtrArray {
  const void* vtable;
  NcCode* const* codesBegin;
  NcCode* const* codesEnd;
  NcCode* const* codesCapacityEnd;
  NcPoint3 startPoint;       /* tool position before the first line */
  float rapidFeedrate;       /* mm/min given to every G00 move */
  float arcPrecision;        /* chord tolerance of the arc polylines, mm */
  float leastInputIncrement; /* mm per unit of an axis word without a '.' */
} NcCodePtrArray;

#define NC_CODE_SIZE 40u
#define NC_CODE_ARC_SIZE 88u
#define NC_CODE_PTR_ARRAY_SIZE 56u

#if defined(__cplusplus)
static_assert(sizeof(void*) != 8 || sizeof(NcCode) == NC_CODE_SIZE, "element layout");
static_assert(sizeof(void*) != 8 || sizeof(NcCodeArc) == NC_CODE_ARC_SIZE, "arc layout");
static_assert(sizeof(void*) != 8 || sizeof(NcCodePtrArray) == NC_CODE_PTR_ARRAY_SIZE, "array layout");
#endif

/* Helpers for a check, inline so a plug-in needs nothing else. */
static inline size_t NcCodeCount(const NcCodePtrArray* array) {
  return (size_t)(array->codesEnd - array->codesBegin);
}
/* The tool position before element i: the start point for i = 0. */
static inline NcPoint3 NcPreviousPoint(const NcCodePtrArray* array, size_t i) {
  return i == 0 ? array->startPoint : array->codesBegin[i - 1]->end;
}
/* The arc of element i, or NULL when it is no arc. */
static inline const NcCodeArc* NcCodeAsArc(const NcCode* code) {
  return code->vtable->GetCodeType(code) == NC_CODE_TYPE_ARC ? (const NcCodeArc*)code : NULL;
}
static inline size_t NcArcPointCount(const NcCodeArc* arc) {
  return (size_t)(arc->pointsEnd - arc->pointsBegin);
}

#ifdef __cplusplus
}
#endif

#endif /* PILVO_NC_CODE_ARRAY_H */
