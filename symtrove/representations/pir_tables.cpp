#include "symtrove/representations/pir_tables.hpp"

#include <istream>

namespace pir_data_module {

const std::array<double, 25> constants{};
const std::array<std::string_view, 230> spg_group{};

Record_Range spg_point(int) { return {0, -1}; }
bool valid_record(int n) { return n >= 1 && n <= pir_records; }
const Pir_Record& pir_record(int n) { return pir_table[static_cast<std::size_t>(n - 1)]; }
void init_err_pir() {
    err_pir = false;
    err_pir_mess.clear();
}
void set_err_pir(std::string message) {
    err_pir = true;
    err_pir_mess = std::move(message);
}
std::string pir_directory_from_environment() { return "/Databases/"; }
bool pir_data_read(std::optional<std::string_view>) { return false; }
bool pir_data_read(std::istream&, std::string_view) { return false; }
double pir_data_constant(int) { return 0; }
std::optional<int> pir_data_constant_index(double) { return std::nullopt; }
Vec3<double> evaluate_kvector(const Packed_Values&, const K_Parameters&, Zero_Denominator) { return {}; }
bool has_no_free_parameter(const Packed_Values&) { return true; }

}  // namespace pir_data_module
