#pragma once
// The lines of one loaded text file. The searches of the readers compare
// keys with lower-cased and blank-stripped forms of every line; those forms
// are made once per file, on first use, instead of once per search.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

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
    std::string_view operator[](int i) const { return Slice(text_, starts_, i); }
    std::string Line(int i) const { return std::string((*this)[i]); }

    // Lower-cased (A to Z only), blank-stripped, and both.
    std::string_view Lower(int i) const;
    std::string_view Stripped(int i) const;
    std::string_view LowerStripped(int i) const;

    std::vector<std::string> ToVector() const;

private:
    struct Form {
        std::string text;
        std::vector<std::size_t> starts;
        bool made = false;
    };

    static std::string_view Slice(const std::string& text,
                                  const std::vector<std::size_t>& starts, int i) {
        return std::string_view(text).substr(starts[i], starts[i + 1] - starts[i]);
    }
    void Append(std::string_view line);
    const Form& Made(Form& form, bool lower, bool strip) const;

    std::string text_;                      // all lines, without line ends
    std::vector<std::size_t> starts_{0};    // line i is [starts_[i], starts_[i+1])
    mutable Form lower_, stripped_, lowerStripped_;
};

}  // namespace velinor
