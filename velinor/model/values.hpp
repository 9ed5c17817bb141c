#pragma once
// Value types under the refinement record and every report: growable
// vectors with element-wise arithmetic, a value with its standard
// uncertainty and its value(esd) text, and propagation vectors.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velinor {

using TIntVector = std::vector<std::int32_t>;
using TDoubleVector = std::vector<double>;

// One element formatted by a C printf-style format text with a single
// conversion ("%0.6f", "%8.3f", "%d"); raises EVelinorError for a format
// text that does not hold exactly one conversion fitting the element.
std::string FormatNumber(std::string_view format, double value);
std::string FormatNumber(std::string_view format, std::int32_t value);

// The "automatic decimals" of a value: the digits after the "." of its
// shortest 15-digit text; a text without "." counts its whole length
// (3 gives 1, 120 gives 3). Small magnitudes count their significant
// decimals (1E-5 gives 5).
int DecimalsOf(double v);

// A growable vector of integers or reals. Element access is unchecked:
// callers index below Count().
template <typename T>
struct TAdvArray {
    using Scalar = std::type_identity_t<T>;
    std::vector<T> Items;

    TAdvArray() = default;
    TAdvArray(std::vector<T> items) : Items(std::move(items)) {}  // implicit by design

    int Count() const { return static_cast<int>(Items.size()); }
    T& operator[](int i) { return Items[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return Items[static_cast<std::size_t>(i)]; }

    int Append(T element) {
        Items.push_back(element);
        return Count() - 1;
    }
    // Returns the index of the last element appended, 0 when `more` is empty.
    int Append(const TAdvArray& more) {
        if (more.Items.empty()) return 0;
        Items.insert(Items.end(), more.Items.begin(), more.Items.end());
        return Count() - 1;
    }
    // Every element, old and new, becomes 0.
    void SetCount(int n) { Items.assign(static_cast<std::size_t>(n < 0 ? 0 : n), T{}); }
    void Clear() requires(!std::is_integral_v<T>) { Items.clear(); }

    // Each element followed by one blank: "%d " or "%0.6f ".
    std::string ToStr() const {
        std::string text;
        for (T item : Items) text += FormatNumber(std::is_integral_v<T> ? "%d " : "%0.6f ", item);
        return text;
    }
    std::string FormatItem(int i, std::string_view format) const {
        return FormatNumber(format, (*this)[i]);
    }

    friend TAdvArray operator+(TAdvArray a, Scalar s) { return Map(std::move(a), [s](T e) { return e + s; }); }
    friend TAdvArray operator-(TAdvArray a, Scalar s) { return Map(std::move(a), [s](T e) { return e - s; }); }
    friend TAdvArray operator-(Scalar s, TAdvArray a) { return Map(std::move(a), [s](T e) { return s - e; }); }
    friend TAdvArray operator*(TAdvArray a, Scalar s) { return Map(std::move(a), [s](T e) { return e * s; }); }
    friend TAdvArray operator/(TAdvArray a, Scalar s) { return Map(std::move(a), [s](T e) { return Divide(e, s); }); }
    friend TAdvArray operator/(Scalar s, TAdvArray a) { return Map(std::move(a), [s](T e) { return Divide(s, e); }); }

    // Elements of `a` beyond the count of `b` stay unchanged.
    friend TAdvArray operator+(TAdvArray a, const TAdvArray& b) { return Zip(std::move(a), b, [](T x, T y) { return x + y; }); }
    friend TAdvArray operator-(TAdvArray a, const TAdvArray& b) { return Zip(std::move(a), b, [](T x, T y) { return x - y; }); }
    friend TAdvArray operator*(TAdvArray a, const TAdvArray& b) { return Zip(std::move(a), b, [](T x, T y) { return x * y; }); }
    friend TAdvArray operator/(TAdvArray a, const TAdvArray& b) { return Zip(std::move(a), b, [](T x, T y) { return Divide(x, y); }); }

    bool operator==(const TAdvArray&) const = default;

private:
    // Integer quotients are rounded to the nearest integer, halves to even.
    static T Divide(T x, T y) {
        if constexpr (std::is_integral_v<T>)
            return static_cast<T>(std::nearbyint(static_cast<double>(x) / static_cast<double>(y)));
        else
            return x / y;
    }
    template <typename F>
    static TAdvArray Map(TAdvArray a, F f) {
        for (T& e : a.Items) e = f(e);
        return a;
    }
    template <typename F>
    static TAdvArray Zip(TAdvArray a, const TAdvArray& b, F f) {
        const std::size_t n = std::min(a.Items.size(), b.Items.size());
        for (std::size_t i = 0; i < n; ++i) a.Items[i] = f(a.Items[i], b.Items[i]);
        return a;
    }
};

// A real as its file prints it: the value and the decimals of its text, so
// that it can be written again with the file's digits and compared with
// another file's text of the same value. Decimals counts the digits after
// the point ("0.65549" 5, "241." 0); a text in exponent form counts those of
// its mantissa less the exponent ("0.4085685E-02" 9, "0.122E+04" -1). A real
// that no text gave (a default, a result of arithmetic) has none: assigning
// a double forgets them.
struct TReadReal {
    static constexpr std::int8_t NoDecimals = std::numeric_limits<std::int8_t>::min();
    double Value = 0;
    std::int8_t Decimals = NoDecimals;

    TReadReal() = default;
    TReadReal(double value) : Value(value) {}  // implicit by design: no decimals
    // Decimals beyond what any file prints are none.
    TReadReal(double value, int decimals)
        : Value(value), Decimals(std::abs(decimals) <= 40 ? static_cast<std::int8_t>(decimals) : NoDecimals) {}
    operator double() const { return Value; }
    bool HasDecimals() const { return Decimals != NoDecimals; }
};

using TAdvIntArray = TAdvArray<std::int32_t>;
using TAdvDoubleArray = TAdvArray<double>;
using TAdvReadArray = TAdvArray<TReadReal>;

// A measured or refined value and its standard uncertainty.
struct TErrorDouble {
    TReadReal Value;
    double Error = 0;

    TErrorDouble() = default;
    TErrorDouble(double value) : Value(value) {}  // implicit by design: error 0
    TErrorDouble(double value, double error) : Value(value), Error(error) {}
    TErrorDouble(TReadReal value, double error) : Value(value), Error(error) {}

    static TErrorDouble Create(double value, double error) { return {value, error}; }
    void Clear() { *this = {}; }
    TErrorDouble Scaled(double f) const { return {Value * f, Error * f}; }  // no decimals of a text
    TErrorDouble ErrorScaled(double f) const { return {Value, Error * f}; }
    bool IsEqual(const TErrorDouble& other) const { return *this == other; }
    // Value and Error; the decimals of the texts they were read from do not count.
    bool operator==(const TErrorDouble& other) const {
        return Value.Value == other.Value.Value && Error == other.Error;
    }
    // Value - Error <= x <= Value + Error.
    bool Contains(double x) const { return Value - Error <= x && x <= Value + Error; }

    std::string FormatValue(std::string_view format) const { return FormatNumber(format, Value); }
    std::string FormatError(std::string_view format) const { return FormatNumber(format, Error); }
    // "value(error)" with fixed decimals; -1 stands for the automatic decimals.
    std::string ToFixedStr(int valueDecimals, int errorDecimals) const;
    // The value(esd) text of the reports: " 1.235(3)", "-0.50(1)", " 13(2)",
    // "1/3" for fractions without uncertainty. `errorLength` is the user's
    // ErrorLength preference.
    std::string ToStr(int decimals, bool fraction, int errorLength = 2) const;
};

inline bool In(double x, const TErrorDouble& e) { return e.Contains(x); }

// Element i is (Values[i], Errors[i]); both vectors keep the same length.
struct TErrorArray {
    TAdvReadArray Values;
    TAdvDoubleArray Errors;
    // The control file's code of element i is not 0: the run refines it. An
    // element beyond its length, a value without a codes line, is fixed.
    std::vector<bool> Refined;

    int Count() const { return Values.Count(); }
    TErrorDouble GetItem(int i) const { return {Values[i], Errors[i]}; }
    double GetValue(int i) const { return Values[i]; }
    double GetError(int i) const { return Errors[i]; }
    void SetValue(int i, TReadReal value) { Values[i] = value; }
    void SetError(int i, double error) { Errors[i] = error; }
    bool IsRefined(int i) const { return i >= 0 && static_cast<std::size_t>(i) < Refined.size() && Refined[i]; }
    void SetRefined(int i, bool refined) {
        if (Refined.size() <= static_cast<std::size_t>(i)) Refined.resize(static_cast<std::size_t>(i) + 1);
        Refined[static_cast<std::size_t>(i)] = refined;
    }
    void SetItem(int i, TReadReal value, double error) {
        Values[i] = value;
        Errors[i] = error;
    }
    int Append(TReadReal value, double error) {
        Errors.Append(error);
        return Values.Append(value);
    }
    // Each value with error 0; returns the last index, 0 when `values` is empty.
    int Append(const TAdvDoubleArray& values);
    void SetCount(int n) {
        Values.SetCount(n);
        Errors.SetCount(n);
        Refined.clear();
    }
    void Clear() {
        Values.Clear();
        Errors.Clear();
        Refined.clear();
    }
    bool operator==(const TErrorArray&) const = default;
};

// A propagation vector in reciprocal-lattice units.
struct TPropagationVector {
    TErrorDouble kx, ky, kz;
    bool operator==(const TPropagationVector&) const = default;
};

enum TPropagationVectorSet { pvx, pvy, pvz };
using TPropVDirections = std::array<double, 3>;  // indexed by TPropagationVectorSet

struct TPropV {
    std::vector<TPropagationVector> Items;

    int Count() const { return static_cast<int>(Items.size()); }
    TPropagationVector GetItem(int i) const { return Items[static_cast<std::size_t>(i)]; }
    // Only the Value part of component `direction` of vector i.
    double GetComponent(TPropagationVectorSet direction, int i) const;
    void SetComponent(TPropagationVectorSet direction, int i, double value);
    void Add(const TPropVDirections& values, const TPropVDirections& errors);
    bool operator==(const TPropV&) const = default;
};

}  // namespace velinor
