#include "orbilab/reflections/reflection_records.hpp"

#include <cstddef>
#include <new>
#include <utility>

#include "orbilab/mathematics/error_flags.hpp"
#include "orbilab/mathematics/module_state.hpp"

namespace zorb_reflections_utilities {

// The module state that reflection_records.hpp declares, in place before other files' start-up code runs.
constinit bool err_refl = false;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_refl_mess;

void init_err_refl() { orbilab::clear_error(err_refl, err_refl_mess); }

void set_err_refl(std::string_view message) { orbilab::raise_error(err_refl, err_refl_mess, message); }

namespace detail {

namespace {

// Smaller blocks go back to the system's allocator, which keeps them itself.
constexpr std::size_t smallest_kept_block = std::size_t{1} << 20;

// Set when the thread's kept block is gone with the thread's other objects:
// a list released after that (one of static storage, say) frees its block.
thread_local bool kept_block_gone = false;

struct Kept_Block {
  void* data = nullptr;
  std::size_t bytes = 0;
  Kept_Block() = default;
  Kept_Block(const Kept_Block&) = delete;
  Kept_Block& operator=(const Kept_Block&) = delete;
  ~Kept_Block() {
    ::operator delete(data);
    kept_block_gone = true;
  }
};

Kept_Block* kept_block() {
  if (kept_block_gone) return nullptr;
  thread_local Kept_Block block;
  return &block;
}

}  // namespace

void* take_list_block(std::size_t bytes) {
  Kept_Block* kept = bytes >= smallest_kept_block ? kept_block() : nullptr;
  if (kept == nullptr || kept->data == nullptr || kept->bytes < bytes || bytes < kept->bytes / 2)
    return ::operator new(bytes);
  // Released again, the block counts as large as this list asked for.
  return std::exchange(kept->data, nullptr);
}

void release_list_block(void* block, std::size_t bytes) noexcept {
  Kept_Block* kept = bytes >= smallest_kept_block ? kept_block() : nullptr;
  if (kept == nullptr) {
    ::operator delete(block);
    return;
  }
  ::operator delete(kept->data);
  kept->data = block;
  kept->bytes = bytes;
}

}  // namespace detail

void init_reflist(Reflection_List_Type& list, std::optional<int> n) {
  list = Reflection_List_Type{};
  if (!n) return;
  list.NumRef = *n;
  if (*n > 0) list.Refs.assign(static_cast<std::size_t>(*n), Reflection_Type{});
}

}  // namespace zorb_reflections_utilities
