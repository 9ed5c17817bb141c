#pragma once
// The lines of one loaded text file. The searches of the readers compare
// keys with lower-cased and blank-stripped forms of every line; those forms
// are made once per file, on first use, instead of once per search.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

// Room for the normalised copy of a file: not zero-filled, and on Linux held
// in huge pages when large, which spares most of the page faults that a copy
// of tens of megabytes otherwise costs.
class TCharBuffer {
public:
    TCharBuffer() = default;
    explicit TCharBuffer(std::size_t size);
    const char* Data() const { return data_.get(); }
    char* Data() { return data_.get(); }

private:
    struct Release {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], Release> data_;
};

class TTextLines;

// Line i; an error names the line when the file has no such line.
std::string_view LineAt(const TTextLines& lines, int i);

class TTextLines {
public:
    TTextLines() = default;
    explicit TTextLines(const std::vector<std::string>& lines);

    // Splits a text at CR LF, LF or CR; a final line end adds no empty line.
    static TTextLines FromText(std::string_view text);
    // The same, reusing the text's own buffer: a loaded file is held once.
    static TTextLines FromOwnedText(std::string&& text);

    int Count() const { return static_cast<int>(starts_.size()) - 1; }
    bool Empty() const { return Count() == 0; }
    std::string_view operator[](int i) const {
        return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }
    std::string Line(int i) const { return std::string((*this)[i]); }

    // Lower-cased (A to Z only), blank-stripped, and both.
    std::string_view Lower(int i) const;
    std::string_view Stripped(int i) const;
    std::string_view LowerStripped(int i) const;

    std::vector<std::string> ToVector() const;

private:
    // A normalised copy of the text; the lower-cased form keeps the line
    // offsets of the text itself, the blank-stripped forms have their own.
    struct Form {
        TCharBuffer text;
        std::vector<std::size_t> starts;
        bool made = false;
    };

    std::string_view Slice(const Form& form, int i) const {
        const std::vector<std::size_t>& starts = form.starts.empty() ? starts_ : form.starts;
        return std::string_view(form.text.Data() + starts[i], starts[i + 1] - starts[i]);
    }
    void Append(std::string_view line);
    template <bool Lower, bool Strip>
    const Form& Made(Form& form) const;

    std::string text_;                      // all lines, without line ends
    std::vector<std::size_t> starts_{0};    // line i is [starts_[i], starts_[i+1])
    mutable Form lower_, stripped_, lowerStripped_;
};

}  // namespace velinor
