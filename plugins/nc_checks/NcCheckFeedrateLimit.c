/*
 * Cutting moves (G01, G02, G03) whose feedrate exceeds the reference
 * ("送り速度上限", 5000 mm/min by default): a missing decimal point or a
 * feedrate meant for another tool shows up here before it breaks a cutter.
 */
#include "NcCheckSupport.h"

static int CutsTooFast(const NcCodePtrArray* array, size_t i, double highestFeedrate) {
  const NcCode* code = array->codesBegin[i];
  return (code->modalFlags & NC_MODAL_CUTTING_MASK) != 0 && NcIsMove(code) &&
         (double)code->feedrate > highestFeedrate;
}

int GetPluginInfo(HGLOBAL* name, HGLOBAL* description, double* referenceValue) {
  return NcCheckPluginInfo(name, description, referenceValue, "送り速度超過", "送り速度上限", 5000.0);
}

int CheckNcCode(const void* ncCodes, uint32_t* hitCount, HGLOBAL* hits, double referenceValue) {
  return NcCheckEveryElement(ncCodes, hitCount, hits, referenceValue, CutsTooFast);
}
