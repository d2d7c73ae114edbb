/*
 * Rapid moves into the stock: a G00 move that ends below the reference Z
 * ("早送り下限Z", the top of the stock, 0 by default).  A rapid that rises
 * out of the stock ends above it and is not reported; one that plunges
 * below it, or traverses while below it, is.
 */
#include "NcCheckSupport.h"

static int EndsBelowInRapid(const NcCodePtrArray* array, size_t i, double lowestZ) {
  const NcCode* code = array->codesBegin[i];
  return (code->modalFlags & NC_MODAL_MOTION_MASK) == NC_MODAL_G00 && NcIsMove(code) &&
         (double)code->end.z < lowestZ;
}

int GetPluginInfo(HGLOBAL* name, HGLOBAL* description, double* referenceValue) {
  return NcCheckPluginInfo(name, description, referenceValue, "早送りでの切り込み", "早送り下限Z", 0.0);
}

int CheckNcCode(const void* ncCodes, uint32_t* hitCount, HGLOBAL* hits, double referenceValue) {
  return NcCheckEveryElement(ncCodes, hitCount, hits, referenceValue, EndsBelowInRapid);
}
