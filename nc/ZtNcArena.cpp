#include "nc/ZtNcArena.h"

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

}  // namespace

void* CZtNcArena::AllocateSlow(size_t size, size_t alignment) {
  const size_t next = std::clamp(m_reserved / 2, kFirstChunk, kLargestChunk);
  if (size > SIZE_MAX / 2) throw std::bad_alloc();
  const size_t needed = size + alignment;
  const bool own = needed > next / 4;
  const size_t chunkSize = own ? needed : next;
  if (m_budget) {
    if (chunkSize > *m_budget) throw std::bad_alloc();
  }
  // Room to record the chunk first, so that nothing throws once it is taken.
  if (m_chunks.size() == m_chunks.capacity()) m_chunks.reserve(std::max<size_t>(16, 2 * m_chunks.size()));
  char* chunk = static_cast<char*>(std::malloc(chunkSize));
  if (!chunk) throw std::bad_alloc();
  m_chunks.push_back({chunk, chunkSize});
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
