/* An NC check written in plain C against plugin_interface/NcCodeArray.h, as
   a plug-in author writes one: it walks the array, calls the elements'
   virtual operations through their tables and reads the arcs' polylines.
   Compiled as C into the core tests, which compare what it sees with the
   C++ classes. */
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "plugin_interface/ModelExchange.h"
#include "plugin_interface/NcCodeArray.h"

/* Flags every straight stretch longer than referenceValue mm: a line move,
   or a chord of an arc's polyline.  The element indices go into a block of
   uint32 entries. */
int ExampleCheckNcCode(const void* ncCodes, uint32_t* hitCount, HGLOBAL* hits, double referenceValue) {
  const NcCodePtrArray* array = (const NcCodePtrArray*)ncCodes;
  const size_t count = NcCodeCount(array);
  HGLOBAL block;
  uint32_t* entries;
  uint32_t found = 0;
  size_t i;
  if (!array || !hitCount || !hits) return -1;
  block = GlobalAlloc(GHND, count * sizeof(uint32_t) + 1);
  if (!block) return -1;
  entries = (uint32_t*)GlobalLock(block);
  for (i = 0; i < count; ++i) {
    const NcCode* code = array->codesBegin[i];
    const NcPoint3 previous = NcPreviousPoint(array, i);
    const NcCodeArc* arc = NcCodeAsArc(code);
    int flagged = 0;
    if (!arc) {
      flagged = code->vtable->GetLength(code, &previous) > referenceValue;
    } else {
      NcPoint3 from = previous;
      size_t k;
      for (k = 0; k < NcArcPointCount(arc); ++k) {
        const NcPoint3 to = arc->pointsBegin[k];
        const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
        if (sqrt(dx * dx + dy * dy + dz * dz) > referenceValue) flagged = 1;
        from = to;
      }
    }
    if (flagged) entries[found++] = (uint32_t)i;
  }
  GlobalUnlock(block);
  *hitCount = found;
  *hits = block;
  return 1;
}

/* What a check can read of element i, gathered for the test. */
typedef struct NcElementView {
  int type;
  int32_t modalFlags, wordFlags;
  float feedrate, length;
  NcPoint3 end, boxMin, boxMax;
  char text[64];
  float radius, startAngle, sweepAngle;
  NcPoint3 centre, lastPoint;
  size_t pointCount;
} NcElementView;

int ExampleViewNcElement(const void* ncCodes, size_t i, NcElementView* view) {
  const NcCodePtrArray* array = (const NcCodePtrArray*)ncCodes;
  const NcCode* code;
  NcPoint3 previous;
  const NcCodeArc* arc;
  if (i >= NcCodeCount(array)) return 0;
  code = array->codesBegin[i];
  previous = NcPreviousPoint(array, i);
  memset(view, 0, sizeof *view);
  view->type = code->vtable->GetCodeType(code);
  view->modalFlags = code->modalFlags;
  view->wordFlags = code->wordFlags;
  view->feedrate = code->feedrate;
  view->end = code->end;
  view->length = code->vtable->GetLength(code, &previous);
  code->vtable->GetBoundingBox(code, &previous, &view->boxMin, &view->boxMax);
  strncpy(view->text, code->text, sizeof view->text - 1);
  arc = NcCodeAsArc(code);
  if (arc) {
    view->radius = arc->radius;
    view->startAngle = arc->startAngle;
    view->sweepAngle = arc->sweepAngle;
    view->centre = arc->centre;
    view->pointCount = NcArcPointCount(arc);
    if (view->pointCount > 0) view->lastPoint = arc->pointsEnd[-1];
  }
  return 1;
}

/* The array's settings as a check sees them. */
void ExampleNcSettings(const void* ncCodes, NcPoint3* startPoint, float settings[3]) {
  const NcCodePtrArray* array = (const NcCodePtrArray*)ncCodes;
  *startPoint = array->startPoint;
  settings[0] = array->rapidFeedrate;
  settings[1] = array->arcPrecision;
  settings[2] = array->leastInputIncrement;
}
