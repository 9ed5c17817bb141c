#pragma once
// A module table of zorb_symmetry_tables whose rows are constants of the
// program: filling it points it at them and releasing it forgets them, so
// neither copies nor frees a row. It reads as a vector of its rows; empty
// (no rows, no storage) until it is filled.

#include <cstddef>
#include <span>
#include <stdexcept>

namespace zorb_symmetry_tables {

template <class Row>
class Fixed_Rows {
public:
  using value_type = Row;
  using const_iterator = typename std::span<const Row>::iterator;

  void fill(std::span<const Row> rows) { rows_ = rows; }
  void release() { rows_ = {}; }

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // The rows held, as a vector's capacity: none once released.
  std::size_t capacity() const { return rows_.size(); }
  const Row* data() const { return rows_.data(); }
  const Row& operator[](std::size_t i) const { return rows_[i]; }
  const Row& at(std::size_t i) const {
    if (i >= rows_.size()) throw std::out_of_range("zorb_symmetry_tables: row beyond the table");
    return rows_[i];
  }
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

private:
  std::span<const Row> rows_;
};

}  // namespace zorb_symmetry_tables
