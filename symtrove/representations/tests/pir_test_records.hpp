#pragma once
// Records of the PIR table built in memory for one test: each is placed in
// pir_table under a record number and the old slot is put back afterwards.

#include <string>
#include <utility>
#include <vector>

#include "symtrove/representations/pir_tables.hpp"

namespace pir_test_records {

using namespace pir_data_module;

// d * (R | t) row by row, as the table packs an operator.
inline constexpr Packed_Values identity_op{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr Packed_Values inversion_op{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

// A k-vector without free parameters, (k1, k2, k3) / kd.
inline Packed_Values fixed_k(int k1, int k2, int k3, int kd) {
    Packed_Values k{};
    k[0] = static_cast<std::int8_t>(k1);
    k[1] = static_cast<std::int8_t>(k2);
    k[2] = static_cast<std::int8_t>(k3);
    k[3] = static_cast<std::int8_t>(kd);
    return k;
}

struct Test_Operator {
    Packed_Values op;
    std::vector<double> matrix;  // row by row, values of the 25 constants
    Fraction_Vector translation{};
};

struct Test_Record {
    std::string symbol;
    int dim = 1;
    std::vector<Packed_Values> arms;
    std::vector<Test_Operator> operators;
    int irtype = 1;
    int kcount = -1;  // -1: as many as the arms stored
};

inline Pir_Record make_record(const Test_Record& wanted) {
    Pir_Record record;
    record.spacegroupsymbol = wanted.symbol;
    record.irsymbol = "T1";
    record.irdimension = wanted.dim;
    record.irtype = wanted.irtype;
    record.pmkcount = static_cast<int>(wanted.arms.size());
    record.kcount = wanted.kcount < 0 ? record.pmkcount : wanted.kcount;
    record.operatorcount = static_cast<int>(wanted.operators.size());
    record.kvector = wanted.arms;
    record.kspecial = wanted.arms.empty() || has_no_free_parameter(wanted.arms.front());
    for (const Test_Operator& t : wanted.operators) {
        Pir_Operator op{t.op, t.translation, {}};
        for (double x : t.matrix) op.irmatrix.push_back(static_cast<std::int8_t>(pir_data_constant_index(x).value()));
        record.operators.push_back(std::move(op));
    }
    return record;
}

// Holds record number n for the life of the object.
class Placed_Record {
public:
    Placed_Record(int n, Pir_Record record) : n_(n), saved_(std::move(slot())) { slot() = std::move(record); }
    Placed_Record(int n, const Test_Record& wanted) : Placed_Record(n, make_record(wanted)) {}
    ~Placed_Record() { slot() = std::move(saved_); }
    Placed_Record(const Placed_Record&) = delete;
    Placed_Record& operator=(const Placed_Record&) = delete;
    Pir_Record& record() { return slot(); }
    int number() const { return n_; }

private:
    Pir_Record& slot() { return pir_table()[static_cast<std::size_t>(n_ - 1)]; }
    int n_;
    Pir_Record saved_;
};

}  // namespace pir_test_records
