// Vectors and matrices of Orbilab.
//
// Indices are 0-based; element (i, j) is row i, column j, stored row by row.
// Vectors are std::vector or std::array and are passed as std::span. Matrices
// come in two kinds, which both convert to a MatrixView:
//   FixedMatrix<T, R, C>  value type of fixed shape (rotations, metrics), constexpr
//   Matrix<T>             dynamic shape
// A MatrixView is a non-owning window on the elements with its own row stride,
// so a routine can work on the leading n x n block of a larger matrix.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <complex>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace orbilab {

template <class T>
using Vec3 = std::array<T, 3>;

using complex_sp = std::complex<float>;
using complex_dp = std::complex<double>;

template <class T, int R, int C = R>
struct FixedMatrix {
    std::array<T, static_cast<std::size_t>(R * C)> e{};

    static constexpr int rows() { return R; }
    static constexpr int cols() { return C; }
    constexpr T& operator()(int i, int j) { return e[static_cast<std::size_t>(i * C + j)]; }
    constexpr const T& operator()(int i, int j) const { return e[static_cast<std::size_t>(i * C + j)]; }
    constexpr T* data() { return e.data(); }
    constexpr const T* data() const { return e.data(); }

    static constexpr FixedMatrix identity() {
        FixedMatrix m{};
        for (int i = 0; i < (R < C ? R : C); ++i) m(i, i) = T(1);
        return m;
    }
    friend constexpr bool operator==(const FixedMatrix&, const FixedMatrix&) = default;
};

template <class T>
using Mat3 = FixedMatrix<T, 3, 3>;

template <class T>
class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int cols, T fill = T{})
        : rows_(rows), cols_(cols), e_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill) {
        assert(rows >= 0 && cols >= 0);
    }
    // Rows given as nested braces: Matrix<int>{{1, 2}, {3, 4}}.
    Matrix(std::initializer_list<std::initializer_list<T>> rows_list)
        : rows_(static_cast<int>(rows_list.size())),
          cols_(rows_list.size() ? static_cast<int>(rows_list.begin()->size()) : 0) {
        e_.reserve(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
        for (const auto& row : rows_list) {
            assert(static_cast<int>(row.size()) == cols_);
            e_.insert(e_.end(), row.begin(), row.end());
        }
    }
    template <int R, int C>
    explicit Matrix(const FixedMatrix<T, R, C>& m) : rows_(R), cols_(C), e_(m.e.begin(), m.e.end()) {}

    static Matrix identity(int n) {
        Matrix m(n, n);
        for (int i = 0; i < n; ++i) m(i, i) = T(1);
        return m;
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool empty() const { return e_.empty(); }
    T& operator()(int i, int j) { return e_[index(i, j)]; }
    const T& operator()(int i, int j) const { return e_[index(i, j)]; }
    T* data() { return e_.data(); }
    const T* data() const { return e_.data(); }

    friend bool operator==(const Matrix&, const Matrix&) = default;

private:
    std::size_t index(int i, int j) const {
        assert(i >= 0 && i < rows_ && j >= 0 && j < cols_);
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(j);
    }
    int rows_ = 0;
    int cols_ = 0;
    std::vector<T> e_;
};

// Non-owning view; T may be const. Converts from Matrix and FixedMatrix.
template <class T>
class MatrixView {
public:
    MatrixView() = default;
    MatrixView(T* data, int rows, int cols, int stride) : data_(data), rows_(rows), cols_(cols), stride_(stride) {}

    // Also binds to a temporary matrix, for the length of the call it is passed to.
    template <class M>
        requires requires(M& m) {
            { m.data() } -> std::convertible_to<T*>;
            m.rows();
            m.cols();
        }
    MatrixView(M&& m) : data_(m.data()), rows_(m.rows()), cols_(m.cols()), stride_(m.cols()) {}

    // A view of a non-const matrix is also a view of a const one.
    operator MatrixView<const T>() const
        requires(!std::is_const_v<T>)
    {
        return {data_, rows_, cols_, stride_};
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    T& operator()(int i, int j) const {
        assert(i >= 0 && i < rows_ && j >= 0 && j < cols_);
        return data_[static_cast<std::ptrdiff_t>(i) * stride_ + j];
    }
    // The leading block of the given shape, sharing the elements.
    MatrixView block(int rows, int cols) const {
        assert(rows <= rows_ && cols <= cols_);
        return {data_, rows, cols, stride_};
    }

private:
    T* data_ = nullptr;
    int rows_ = 0;
    int cols_ = 0;
    int stride_ = 0;
};

template <class T>
Matrix<std::remove_const_t<T>> to_matrix(MatrixView<T> v) {
    Matrix<std::remove_const_t<T>> m(v.rows(), v.cols());
    for (int i = 0; i < v.rows(); ++i)
        for (int j = 0; j < v.cols(); ++j) m(i, j) = v(i, j);
    return m;
}

// The (row, column) of the first element, row by row, that is a NaN or an
// infinity; none when every element is finite.
template <class T>
std::optional<std::array<int, 2>> first_non_finite(MatrixView<const T> a) {
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            if (!std::isfinite(a(i, j))) return std::array{i, j};
    return std::nullopt;
}

// Products, transposes and element conversions of fixed matrices.
template <class T, int R, int K, int C>
constexpr FixedMatrix<T, R, C> matmul(const FixedMatrix<T, R, K>& a, const FixedMatrix<T, K, C>& b) {
    FixedMatrix<T, R, C> c{};
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j)
            for (int k = 0; k < K; ++k) c(i, j) += a(i, k) * b(k, j);
    return c;
}

template <class T, int R, int C>
constexpr std::array<T, static_cast<std::size_t>(R)> matvec(const FixedMatrix<T, R, C>& a,
                                                            const std::array<T, static_cast<std::size_t>(C)>& v) {
    std::array<T, static_cast<std::size_t>(R)> w{};
    for (int i = 0; i < R; ++i)
        for (int k = 0; k < C; ++k) w[static_cast<std::size_t>(i)] += a(i, k) * v[static_cast<std::size_t>(k)];
    return w;
}

template <class T, int R, int C>
constexpr FixedMatrix<T, C, R> transposed(const FixedMatrix<T, R, C>& a) {
    FixedMatrix<T, C, R> t{};
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) t(j, i) = a(i, j);
    return t;
}

template <class U, class T, int R, int C>
constexpr FixedMatrix<U, R, C> converted(const FixedMatrix<T, R, C>& a) {
    FixedMatrix<U, R, C> r{};
    for (std::size_t k = 0; k < a.e.size(); ++k) r.e[k] = static_cast<U>(a.e[k]);
    return r;
}

// The entries of a list that counts count of them and holds size: a record's
// count never makes its reader go past the list.
inline std::size_t held(int count, std::size_t size) {
    return std::min(static_cast<std::size_t>(count > 0 ? count : 0), size);
}

// The first count entries of the list, as many as it holds.
template <class T>
std::span<const T> leading(const std::vector<T>& list, int count) {
    return {list.data(), held(count, list.size())};
}

}  // namespace orbilab
