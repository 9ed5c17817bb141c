// The memory of a unique-reflection list once the list is gone. Each case
// runs in a fresh process of its own: the allocator moves its thresholds with
// the blocks it has seen freed, so lists of earlier tests would change what
// goes back to the system.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "orbilab/reflections/reflection_records.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "reflection_reference.hpp"

namespace {

namespace zru = zorb_reflections_utilities;

// The sanitizer's allocator holds freed blocks in quarantine, so resident
// memory tells nothing of what the list gave back.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool freed_blocks_are_quarantined = true;
#elif defined(__has_feature)
constexpr bool freed_blocks_are_quarantined = __has_feature(address_sanitizer);
#else
constexpr bool freed_blocks_are_quarantined = false;
#endif

// The resident memory of this process in kB, as the kernel counts it.
long resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

constexpr long most_kept_kb = 4 * 1024;

struct Large_List {
  std::string symbol;
  double a;      // cubic cell edge, Angstrom
  float s_max;   // sin(theta)/lambda
};

// In the child: builds the list, drops it, and exits with 0 when the process
// holds at most 4 MB more than before the list. While the list is held it must
// be resident, else the measurement would show nothing.
[[noreturn]] void build_and_drop(const Large_List& c) {
  const auto group = reflection_reference::built(c.symbol);
  const zru::Unit_Cell_Type cell = reflection_reference::cell_of({c.a, c.a, c.a, 90, 90, 90});
  const long before = resident_kb();
  long held = 0;
  long list_kb = 0;
  {
    zru::Reflection_List_Type list;
    zru::hkl_uni_refllist(cell, group, true, 0.0f, c.s_max, "S", 2'000'000, list);
    held = resident_kb();
    list_kb = static_cast<long>(list.Refs.size() * sizeof(zru::Reflection_Type) / 1024);
  }
  const long after = resident_kb();
  std::fprintf(stderr, "%ld kB of list; resident %ld kB before, %ld kB with the list, %ld kB after it\n", list_kb,
               before, held, after);
  if (zru::err_refl || held - before < list_kb) std::exit(2);
  std::exit(after - before <= most_kept_kb ? 0 : 1);
}

// P 1 walks its half-sphere with no set of representatives; P m -3 m keeps
// one while it walks. Each list is of 300,000 to 400,000 reflections, about 20 MB.
TEST(ReleasedLists, GiveTheirMemoryBack) {
  if (freed_blocks_are_quarantined) GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Large_List& c : {Large_List{"P 1", 40.0, 0.7f}, Large_List{"P m -3 m", 80.0, 1.0f}})
    EXPECT_EXIT(build_and_drop(c), testing::ExitedWithCode(0), "") << c.symbol;
}

}  // namespace
