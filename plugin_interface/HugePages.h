// A hint for large arrays about to be filled, shared by the plug-ins and the
// viewer's record conversion.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

// Filling arrays of many megabytes is dominated by the page faults of their
// first touch.  Asking for transparent huge pages before that touch makes
// them few: on Linux with huge pages "madvise" or "always" a 2 MiB page
// replaces 512 small faults.  Only the whole huge pages inside the array are
// advised, so the hint never reaches memory that is not the array's; where
// huge pages are not to be had, it changes nothing.
inline void AdviseHugePages(void* address, size_t size) noexcept {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(address);
  const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = (begin + size) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
