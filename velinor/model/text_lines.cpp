#include "velinor/model/text_lines.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include <fmt/format.h>

#include "velinor/model/errors.hpp"

namespace velinor {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

}  // namespace

TCharBuffer::TCharBuffer(std::size_t size) {
    char* p = nullptr;
    if (size < 4 * HugePage) {
        p = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    } else {
        const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
        p = static_cast<char*>(std::aligned_alloc(HugePage, rounded));
#ifdef MADV_HUGEPAGE
        if (p) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
#endif
    }
    if (!p) throw std::bad_alloc();
    data_.reset(p);
}

void TCharBuffer::Release::operator()(char* p) const { std::free(p); }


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

template <bool Lower, bool Strip>
const TTextLines::Form& TTextLines::Made(Form& form) const {
    if (form.made) return form;
    form.text = TCharBuffer(text_.size());
    if constexpr (Strip) form.starts.resize(starts_.size());
    char* out = form.text.Data();
    const char* in = text_.data();
    std::size_t kept = 0;
    for (std::size_t line = 0; line + 1 < starts_.size(); ++line) {
        if constexpr (Strip) form.starts[line] = kept;
        for (std::size_t i = starts_[line]; i < starts_[line + 1]; ++i) {
            char c = in[i];
            if constexpr (Lower) c = static_cast<unsigned char>(c - 'A') < 26 ? static_cast<char>(c + 32) : c;
            out[kept] = c;
            kept += Strip ? c != ' ' : 1;
        }
    }
    if constexpr (Strip) form.starts.back() = kept;
    form.made = true;
    return form;
}

std::string_view TTextLines::Lower(int i) const { return Slice(Made<true, false>(lower_), i); }

std::string_view TTextLines::Stripped(int i) const { return Slice(Made<false, true>(stripped_), i); }

std::string_view TTextLines::LowerStripped(int i) const {
    return Slice(Made<true, true>(lowerStripped_), i);
}

std::string_view LineAt(const TTextLines& lines, int i) {
    if (i >= lines.Count()) throw EEndOfFile(fmt::format("Line {} is beyond the end of the file", i + 1));
    if (i < 0) throw EVelinorError(fmt::format("Line {} is before the start of the file", i + 1));
    return lines[i];
}

std::vector<std::string> TTextLines::ToVector() const {
    std::vector<std::string> result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i) result.emplace_back((*this)[i]);
    return result;
}

}  // namespace velinor
