#pragma once
// A PIR table that a test fills record by record in memory, with data_read
// set so that no file is read; the slots and the flag are put back afterwards.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pir_test_records.hpp"
#include "symtrove/representations/pir_tables.hpp"

// (k1, k2, k3)/kd plus a, b and g times their coefficient vectors, each
// written (n1, n2, n3, denominator).
inline pir_data_module::Packed_Values packed_k(std::array<int, 4> constant, std::array<int, 4> a = {},
                                               std::array<int, 4> b = {}, std::array<int, 4> g = {}) {
    pir_data_module::Packed_Values k{};
    const std::array<std::array<int, 4>, 4> columns{constant, a, b, g};
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r) k[4 * c + r] = static_cast<std::int8_t>(columns[c][r]);
    return k;
}

class Pir_Test_Table {
public:
    Pir_Test_Table() { pir_data_module::data_read = true; }
    ~Pir_Test_Table() {
        records_.clear();
        pir_data_module::data_read = saved_read_;
    }
    Pir_Test_Table(const Pir_Test_Table&) = delete;
    Pir_Test_Table& operator=(const Pir_Test_Table&) = delete;

    void place(int n, const std::string& label, const pir_test_records::Test_Record& wanted) {
        records_.push_back(std::make_unique<pir_test_records::Placed_Record>(n, wanted));
        records_.back()->record().irsymbol = label;
    }

private:
    bool saved_read_ = pir_data_module::data_read;
    std::vector<std::unique_ptr<pir_test_records::Placed_Record>> records_;
};
