/*
 * What the NC checks shipped with the viewer share: texts handed over in
 * memory blocks, and a list of hits that grows in a block of its own.
 * Everything is static inline, so each check stays one small library.
 */
#ifndef PILVO_NC_CHECK_SUPPORT_H
#define PILVO_NC_CHECK_SUPPORT_H

#include <stdint.h>
#include <string.h>

#include "plugin_interface/ModelExchange.h"
#include "plugin_interface/NcCodeArray.h"

/* A block holding text (UTF-8) and its NUL, or NULL when memory is short. */
static inline HGLOBAL NcCheckTextBlock(const char* text) {
  const size_t size = strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GHND, size);
  char* data = block ? (char*)GlobalLock(block) : NULL;
  if (!data) return GlobalFree(block);
  memcpy(data, text, size);
  GlobalUnlock(block);
  return block;
}

/* GetPluginInfo's answer: name, reference-value name ("" for none), value. */
static inline int NcCheckPluginInfo(HGLOBAL* name, HGLOBAL* description, double* referenceValue,
                                    const char* nameText, const char* descriptionText, double value) {
  if (!name || !description || !referenceValue) return 0;
  *name = NcCheckTextBlock(nameText);
  *description = NcCheckTextBlock(descriptionText);
  *referenceValue = value;
  if (*name && *description) return 1;
  *name = GlobalFree(*name);
  *description = GlobalFree(*description);
  return 0;
}

/* A test over element i of the program; non-zero flags the element. */
typedef int (*NcElementTest)(const NcCodePtrArray* array, size_t i, double referenceValue);

/* Runs test over every element and returns the flagged indices in a block
   sized for every element, so it never grows.  1, or -1 when an argument is
   missing or memory is short (nothing is returned then). */
static inline int NcCheckEveryElement(const void* ncCodes, uint32_t* hitCount, HGLOBAL* hits,
                                      double referenceValue, NcElementTest test) {
  const NcCodePtrArray* array = (const NcCodePtrArray*)ncCodes;
  size_t count, i;
  uint32_t found = 0;
  HGLOBAL block;
  uint32_t* entries;
  if (!array || !hitCount || !hits) return -1;
  count = NcCodeCount(array);
  if (count > UINT32_MAX) return -1;
  block = GlobalAlloc(GHND, (count + 1) * sizeof(uint32_t));
  entries = block ? (uint32_t*)GlobalLock(block) : NULL;
  if (!entries) {
    GlobalFree(block);
    return -1;
  }
  for (i = 0; i < count; ++i)
    if (test(array, i, referenceValue)) entries[found++] = (uint32_t)i;
  GlobalUnlock(block);
  *hitCount = found;
  *hits = block;
  return 1;
}

/* The line moves the tool: it holds an axis or arc word. */
static inline int NcIsMove(const NcCode* code) { return (code->wordFlags & NC_WORD_MOVE_MASK) != 0; }

#endif /* PILVO_NC_CHECK_SUPPORT_H */
