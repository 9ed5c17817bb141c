// Writes every field of the record of every tabulated setting, built from its
// Hall symbol and from its Hermann-Mauguin symbol, to standard output:
//   space_group_record_dump [--fingerprints]
// With --fingerprints, one line per setting and route instead: the position,
// the route and the 64-bit fingerprint of that setting's dump, in hex.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "orbilab/tables/symmetry_tables.hpp"
#include "record_dump.hpp"

int main(int argc, char** argv) {
  const bool fingerprints = argc == 2 && std::string_view(argv[1]) == "--fingerprints";
  if (argc > 2 || (argc == 2 && !fingerprints)) {
    std::fprintf(stderr, "usage: space_group_record_dump [--fingerprints]\n");
    return 1;
  }
  zorb_symmetry_tables::set_spgr_info();
  const int settings = static_cast<int>(zorb_symmetry_tables::spgr_info.size());
  for (const record_dump::Route route : {record_dump::Route::hall, record_dump::Route::symbol})
    for (int p = 1; p <= settings; ++p) {
      const std::string text = record_dump::setting_text(p, route);
      if (fingerprints)
        std::printf("%d %s %016" PRIx64 "\n", p, std::string(record_dump::route_name(route)).c_str(),
                    record_dump::fingerprint(text));
      else
        std::fputs(text.c_str(), stdout);
    }
  return 0;
}
