#include "velinor/model/text_lines.hpp"

namespace velinor {

TTextLines::TTextLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines) Append(line);
}

TTextLines TTextLines::FromText(std::string_view text) {
    TTextLines result;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        result.Append(text.substr(begin, i - begin));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    if (begin < text.size()) result.Append(text.substr(begin));
    return result;
}

void TTextLines::Append(std::string_view line) {
    text_.append(line);
    starts_.push_back(text_.size());
}

const TTextLines::Form& TTextLines::Made(Form& form, bool lower, bool strip) const {
    if (form.made) return form;
    form.text.reserve(text_.size());
    form.starts.reserve(starts_.size());
    form.starts.push_back(0);
    for (int i = 0; i < Count(); ++i) {
        for (char c : (*this)[i]) {
            if (strip && c == ' ') continue;
            form.text.push_back(lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
        }
        form.starts.push_back(form.text.size());
    }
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
