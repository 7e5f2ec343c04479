#include "lsp/memory_guard.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvar::lsp {
namespace {

// Enough for a parse to reach its next look at the flag (tree-sitter looks
// every hundred steps) and unwind. Hand-written: no allocator library offers
// a fallback for tree-sitter, which does not check what it is given.
constexpr std::size_t POOL_SIZE = std::size_t{16} << 20;
constexpr std::size_t ALIGNMENT = 16;  // also the room for a block's size

alignas(ALIGNMENT) unsigned char pool[POOL_SIZE];
std::size_t pool_used = 0;
std::size_t ran_out = 0;  // the flag that tree-sitter reads

bool from_pool(const void* memory) {
  const auto* byte = static_cast<const unsigned char*>(memory);
  return byte >= pool && byte < pool + POOL_SIZE;
}

// A block of the pool, after a header that holds its size; the pool is only
// taken back whole, once what used it is gone (rearm_memory_guard).
void* pool_block(std::size_t size) {
  ran_out = 1;
  const std::size_t rounded = (size + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
  if (rounded + ALIGNMENT > POOL_SIZE - pool_used) {
    std::fputs("tolvar-lsp: out of memory in the parser\n", stderr);
    std::abort();
  }
  unsigned char* block = pool + pool_used;
  std::memcpy(block, &size, sizeof size);
  pool_used += rounded + ALIGNMENT;
  return block + ALIGNMENT;
}

std::size_t block_size(const void* memory) {
  if (!from_pool(memory)) return ::malloc_usable_size(const_cast<void*>(memory));
  std::size_t size = 0;
  std::memcpy(&size, static_cast<const unsigned char*>(memory) - ALIGNMENT, sizeof size);
  return size;
}

void* guarded_malloc(std::size_t size) {
  void* memory = std::malloc(size);
  return memory != nullptr ? memory : pool_block(size);
}

void* guarded_calloc(std::size_t count, std::size_t size) {
  void* memory = std::calloc(count, size);
  if (memory != nullptr) return memory;
  memory = pool_block(count * size);
  std::memset(memory, 0, count * size);
  return memory;
}

void guarded_free(void* memory) {
  if (!from_pool(memory)) std::free(memory);
}

void* guarded_realloc(void* old, std::size_t size) {
  if (old == nullptr) return guarded_malloc(size);
  if (!from_pool(old)) {
    void* memory = std::realloc(old, size);
    if (memory != nullptr || size == 0) return memory;
  }
  void* memory = pool_block(size);
  std::memcpy(memory, old, std::min(size, block_size(old)));
  guarded_free(old);
  return memory;
}

}  // namespace

void install_memory_guard() {
  ts_set_allocator(guarded_malloc, guarded_calloc, guarded_realloc, guarded_free);
}

ParseLimits guarded_parse(std::uint64_t timeout_micros) {
  return ParseLimits{.cancel = &ran_out, .timeout_micros = timeout_micros};
}

bool memory_ran_out() { return ran_out != 0; }

void rearm_memory_guard() {
  ran_out = 0;
  pool_used = 0;
}

}  // namespace tolvar::lsp
