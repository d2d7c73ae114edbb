// Bump storage for the elements of an NC program, their texts and their arc
// polylines.  A program of a million lines is a million small objects and
// tens of millions of points; taking them from a few large chunks instead of
// one heap block each keeps the reading fast and the memory close to the
// bytes the objects need.  Nothing is freed on its own: Release() returns
// every chunk at once.
//
// Arenas can share a budget (a byte count): a chunk that does not fit into
// what is left raises std::bad_alloc, so a hostile file fails cleanly
// instead of exhausting the machine's memory.
#pragma once

#include <cstddef>
#include <vector>

class CZtNcArena {
public:
  explicit CZtNcArena(size_t* budget = nullptr) : m_budget(budget) {}
  ~CZtNcArena() { Release(); }
  CZtNcArena(const CZtNcArena&) = delete;
  CZtNcArena& operator=(const CZtNcArena&) = delete;

  // size bytes aligned to alignment (a power of two up to 16).  Throws
  // std::bad_alloc when the budget or the heap has no room.
  void* Allocate(size_t size, size_t alignment) {
    char* p = AlignUp(m_cursor, alignment);
    if (m_cursor && size <= static_cast<size_t>(m_limit - p)) {
      m_cursor = p + size;
      m_used += size;
      return p;
    }
    return AllocateSlow(size, alignment);
  }

  // Frees every chunk and gives their bytes back to the budget.
  void Release();
  // Exchanges the chunks of two arenas that share one budget.
  void Swap(CZtNcArena& other);

  size_t BytesUsed() const { return m_used; }          // handed out
  size_t BytesReserved() const { return m_reserved; }  // taken from the heap

private:
  static char* AlignUp(char* p, size_t alignment) {
    const auto address = reinterpret_cast<size_t>(p);
    return reinterpret_cast<char*>((address + alignment - 1) & ~(alignment - 1));
  }
  void* AllocateSlow(size_t size, size_t alignment);

  struct Chunk {
    char* data;
    size_t size;
    bool mapped;  // by mmap, else by malloc
  };
  size_t* m_budget;
  std::vector<Chunk> m_chunks;
  char* m_cursor = nullptr;
  char* m_limit = nullptr;
  size_t m_used = 0;
  size_t m_reserved = 0;
};
