#include "velinor/model/text_lines.hpp"

#include <algorithm>

namespace velinor {

TTextLines::TTextLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines) Append(line);
}

TTextLines TTextLines::FromText(std::string_view text) { return FromOwnedText(std::string(text)); }

TTextLines TTextLines::FromOwnedText(std::string&& text) {
    TTextLines result;
    result.starts_.reserve(std::count(text.begin(), text.end(), '\n') + 2);
    // Line ends are dropped by moving each line down over them, in place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            text[kept++] = c;
            continue;
        }
        result.starts_.push_back(kept);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (kept > result.starts_.back()) result.starts_.push_back(kept);
    text.resize(kept);
    result.text_ = std::move(text);
    return result;
}

void TTextLines::Append(std::string_view line) {
    text_.append(line);
    starts_.push_back(text_.size());
}

const TTextLines::Form& TTextLines::Made(Form& form, bool lower, bool strip) const {
    if (form.made) return form;
    // One pass over the whole buffer; the line offsets move with the blanks dropped.
    form.text.resize(text_.size());
    form.starts.resize(starts_.size());
    char* out = form.text.data();
    const char* in = text_.data();
    std::size_t kept = 0;
    for (std::size_t line = 0; line + 1 < starts_.size(); ++line) {
        form.starts[line] = kept;
        for (std::size_t i = starts_[line]; i < starts_[line + 1]; ++i) {
            const char c = in[i];
            if (strip && c == ' ') continue;
            out[kept++] = lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        }
    }
    form.starts.back() = kept;
    form.text.resize(kept);
    form.made = true;
    return form;
}

std::string_view TTextLines::Lower(int i) const {
    const Form& f = Made(lower_, true, false);
    return Slice(f.text, f.starts, i);
}

std::string_view TTextLines::Stripped(int i) const {
    const Form& f = Made(stripped_, false, true);
    return Slice(f.text, f.starts, i);
}

std::string_view TTextLines::LowerStripped(int i) const {
    const Form& f = Made(lowerStripped_, true, true);
    return Slice(f.text, f.starts, i);
}

std::vector<std::string> TTextLines::ToVector() const {
    std::vector<std::string> result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i) result.emplace_back((*this)[i]);
    return result;
}

}  // namespace velinor
