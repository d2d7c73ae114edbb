#include "nc/ZtNcArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Chunks grow with the storage, from 4 KiB to 16 MiB; a request larger than
// a quarter of the next chunk gets a chunk of its own, so the tail left in
// the current chunk stays small.
constexpr size_t kFirstChunk = size_t{4} << 10;
constexpr size_t kLargestChunk = size_t{16} << 20;

// Chunks of 2 MiB and more are mapped on their own, aligned to 2 MiB and
// offered to the kernel for huge pages: hundreds of megabytes of points
// then fault in by 2 MiB instead of by 4 KiB, which on a virtual machine
// costs more than computing the points.
constexpr size_t kHugePage = size_t{2} << 20;

char* MapChunk(size_t size) {
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(mapped);
  char* const aligned =
      reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  char* const end = aligned + size;
  const size_t tail = static_cast<size_t>(start + size + kHugePage - end);
  if (tail > 0) munmap(end, tail);
  madvise(aligned, size, MADV_HUGEPAGE);
  return aligned;
}

}  // namespace

void* CZtNcArena::AllocateSlow(size_t size, size_t alignment) {
  const size_t next = std::clamp(m_reserved / 2, kFirstChunk, kLargestChunk);
  if (size > SIZE_MAX / 4) throw std::bad_alloc();
  const size_t needed = size + alignment;
  const bool own = needed > next / 4;
  size_t chunkSize = own ? needed : next;
  const bool mapped = chunkSize >= kHugePage;
  if (mapped) chunkSize = (chunkSize + kHugePage - 1) & ~(kHugePage - 1);
  if (m_budget) {
    if (chunkSize > *m_budget) throw std::bad_alloc();
  }
  // Room to record the chunk first, so that nothing throws once it is taken.
  if (m_chunks.size() == m_chunks.capacity()) m_chunks.reserve(std::max<size_t>(16, 2 * m_chunks.size()));
  char* chunk = mapped ? MapChunk(chunkSize) : static_cast<char*>(std::malloc(chunkSize));
  if (!chunk) throw std::bad_alloc();
  m_chunks.push_back({chunk, chunkSize, mapped});
  if (m_budget) *m_budget -= chunkSize;
  m_reserved += chunkSize;
  char* p = AlignUp(chunk, alignment);
  // A chunk of its own leaves the current one open for the small requests
  // that follow.
  if (!own || !m_cursor) {
    m_cursor = p + size;
    m_limit = chunk + chunkSize;
  }
  m_used += size;
  return p;
}

void CZtNcArena::Release() {
  for (const Chunk& chunk : m_chunks) {
    if (chunk.mapped)
      munmap(chunk.data, chunk.size);
    else
      std::free(chunk.data);
    if (m_budget) *m_budget += chunk.size;
  }
  m_chunks.clear();
  m_cursor = m_limit = nullptr;
  m_used = m_reserved = 0;
}

void CZtNcArena::Swap(CZtNcArena& other) {
  std::swap(m_budget, other.m_budget);
  m_chunks.swap(other.m_chunks);
  std::swap(m_cursor, other.m_cursor);
  std::swap(m_limit, other.m_limit);
  std::swap(m_used, other.m_used);
  std::swap(m_reserved, other.m_reserved);
}
