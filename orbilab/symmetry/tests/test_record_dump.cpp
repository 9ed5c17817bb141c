// Every field of every tabulated setting's record, by the Hall and the
// Hermann-Mauguin route, against the fingerprints in record_fingerprints.txt.
// They were written by space_group_record_dump --fingerprints from the
// builder before its work on speed, and hold the records as they were then:
// a change that is only meant to be faster must leave every one of them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/tables/symmetry_tables.hpp"
#include "record_dump.hpp"

namespace {

struct Kept_Fingerprint {
  int position = 0;
  std::string route;
  std::uint64_t value = 0;
};

std::vector<Kept_Fingerprint> kept_fingerprints() {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/record_fingerprints.txt");
  std::vector<Kept_Fingerprint> kept;
  Kept_Fingerprint f;
  while (in >> f.position >> f.route >> std::hex >> f.value >> std::dec) kept.push_back(f);
  return kept;
}

// The settings whose record built by build(position, route) differs from the
// kept one, as " position route" each, and the text of the first of them.
template <class Build>
void expect_as_kept(const Build& build) {
  zorb_symmetry_tables::set_spgr_info();
  const std::vector<Kept_Fingerprint> kept = kept_fingerprints();
  ASSERT_EQ(kept.size(), 2 * zorb_symmetry_tables::spgr_info.size());
  std::size_t index = 0;
  std::ostringstream changed;
  std::string first_changed;
  for (const record_dump::Route route : {record_dump::Route::hall, record_dump::Route::symbol})
    for (int p = 1; p <= static_cast<int>(zorb_symmetry_tables::spgr_info.size()); ++p) {
      const Kept_Fingerprint& f = kept[index++];
      ASSERT_EQ(f.position, p);
      ASSERT_EQ(f.route, record_dump::route_name(route));
      const std::string text = build(p, route);
      if (record_dump::fingerprint(text) == f.value) continue;
      changed << " " << p << " " << f.route;
      if (first_changed.empty()) first_changed = text;
    }
  EXPECT_TRUE(first_changed.empty()) << "records changed:" << changed.str() << "\nthe first of them now:\n"
                                     << first_changed;
}

}  // namespace

TEST(RecordDump, EveryTabulatedSettingAsKept) {
  expect_as_kept([](int p, record_dump::Route route) { return record_dump::setting_text(p, route); });
}

// One record built over and over, as a caller that keeps its record does:
// nothing of the group before is left in it.
TEST(RecordDump, EveryTabulatedSettingAsKeptInOneRecord) {
  zorb_crystallographic_symmetry::Space_Group_Type g;
  expect_as_kept([&g](int p, record_dump::Route route) { return record_dump::setting_text(p, route, g); });
}
