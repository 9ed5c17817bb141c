#include "orbilab/reflections/reflection_records.hpp"

#include "orbilab/mathematics/error_flags.hpp"
#include "orbilab/mathematics/module_state.hpp"

namespace zorb_reflections_utilities {

// The module state that reflection_records.hpp declares, in place before other files' start-up code runs.
constinit bool err_refl = false;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_refl_mess;

void init_err_refl() { orbilab::clear_error(err_refl, err_refl_mess); }

void set_err_refl(std::string_view message) { orbilab::raise_error(err_refl, err_refl_mess, message); }

void init_reflist(Reflection_List_Type& list, std::optional<int> n) {
  list = Reflection_List_Type{};
  if (!n) return;
  list.NumRef = *n;
  if (*n > 0) list.Refs.assign(static_cast<std::size_t>(*n), Reflection_Type{});
}

}  // namespace zorb_reflections_utilities
