/*
 * Splits text into lines kept as pairs of 32-bit offsets into one owned buffer, and looks them up
 * by line number or byte offset. FromText copies its input while FromLoadedBytes takes the buffer
 * over; both end in Split, which scans for line ends and may shift characters left within the
 * buffer. Since the spans hold offsets and no pointers, the buffer can still be moved into the
 * result once they are built. The vector constructor makes its spans itself and does not look for
 * line ends.
 */
#include "velinor/model/text_lines.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include <fmt/format.h>

#include "velinor/model/errors.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

}  // namespace

TCharBuffer::TCharBuffer(std::size_t size) {
    char* p = nullptr;
    // malloc(0) may return null, which the check below would take for lack of memory, so an empty
    // text still gets one byte. Huge-page alignment starts at 8 MiB.
    if (size < 4 * HugePage) {
        p = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    } else {
        // aligned_alloc wants a multiple of the alignment: 9 MiB becomes 10 MiB.
        const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
        p = static_cast<char*>(std::aligned_alloc(HugePage, rounded));
#ifdef MADV_HUGEPAGE
        if (p) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
#endif
    }
    if (!p) throw std::bad_alloc();
    data_.reset(p);
}

// Both malloc and aligned_alloc pair with free, so the buffer need not remember which one it used.
void TCharBuffer::Release::operator()(char* p) const { std::free(p); }

TCharBuffer TCharBuffer::CopyOf(std::string_view text) {
    TCharBuffer buffer(text.size());
    std::copy(text.begin(), text.end(), buffer.Data());
    return buffer;
}

// Eight bytes at a time: a byte b of the word is zero exactly where the
// lowest flag of (v - 1s) & ~v & 80s stands (flags above it may be false).
const char* FindLineEndOrNul(const char* p, const char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto zeroBytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    for (; end - p >= 8; p += 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        // A false flag stands only above a true one of the same test, so the lowest flag of all
        // three together is still right. Lowest means first in memory only on a little-endian
        // machine. For "ab\ncdefg" that flag is bit 23, and 23 / 8 gives byte 2.
        const std::uint64_t found = zeroBytes(v) | zeroBytes(v ^ (ones * '\n')) | zeroBytes(v ^ (ones * '\r'));
        if (found) return p + std::countr_zero(found) / 8;
    }
    while (p < end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
    return p;
}

// Each text is one line as it stands, line ends and all.
bool HoldsCrOrNul(std::string_view text) {
    return std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\0', text.size());
}

bool HasByteAbove7F(std::string_view text) {
    unsigned char seen = 0;
    for (char c : text) seen |= static_cast<unsigned char>(c);
    return (seen & 0x80) != 0;
}

TTextLines::TTextLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // Nothing is put between the lines: "ab" and "c" get the spans 0 to 2 and 2 to 3. A line
        // end inside a string stays part of its line.
        lines_.push_back({static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(text.size() + line.size())});
        text += line;
    }
    // The casts above may have wrapped by now, but the throw keeps such spans from reaching a
    // caller.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long for its lines");
    text_ = TCharBuffer::CopyOf(text);
    size_ = text.size();
}

TTextLines TTextLines::FromText(std::string_view text) {
    bool allAscii = false;
    return Split<false>(TCharBuffer::CopyOf(text), 0, text.size(), allAscii);
}

TTextLines TTextLines::FromLoadedBytes(TCharBuffer text, std::size_t first, std::size_t size, bool& allAscii) {
    return Split<true>(std::move(text), first, size, allAscii);
}

// A line ends at CR LF, LF or CR; a NUL is a character of its line, kept or
// dropped. The last line counts when it holds a character, a NUL included.
template <bool DropNul>
TTextLines TTextLines::Split(TCharBuffer text, std::size_t first, std::size_t size, bool& allAscii) {
    // Here size is an offset from the start of the buffer, so the lines lie in [first, size) and
    // first must not exceed size.
    if (size > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long for its lines");
    char* const data = text.Data();
    allAscii = !HasByteAbove7F(std::string_view(data + first, size - first));
    TTextLines result;
    std::size_t i = first;
    if (!HoldsCrOrNul(std::string_view(data + first, size - first))) {
        while (i < size) {
            const void* lf = std::memchr(data + i, '\n', size - i);
            const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : size;
            result.lines_.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end)});
            // With a final LF the loop stops at i == size and this stays false.
            result.endsInsideALine_ = lf == nullptr;
            i = end + 1;
        }
        result.text_ = std::move(text);
        result.size_ = size;
        return result;
    }
    while (i < size) {
        const std::size_t begin = i;
        std::size_t kept = i;  // the line's characters end here, NULs dropped
        for (;;) {
            const std::size_t stop = static_cast<std::size_t>(FindLineEndOrNul(data + i, data + size) - data);
            // Closes the gap left by dropped NULs; source and target may overlap, hence memmove.
            // "a\0b\n" becomes a line of two characters, "ab". Without DropNul, kept and i stay
            // equal and nothing moves.
            if (kept != i) std::memmove(data + kept, data + i, stop - i);
            kept += stop - i;
            i = stop;
            if (i == size || data[i] != '\0') break;
            if (!DropNul) ++kept;
            ++i;
        }
        result.lines_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(kept)});
        // A last line of dropped NULs has kept == begin, so it is listed as an empty line but does
        // not count as unfinished.
        result.endsInsideALine_ = i == size && kept > begin;
        if (i == size) break;
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
        ++i;
    }
    result.text_ = std::move(text);
    result.size_ = size;
    return result;
}

std::string TTextLines::Lower(int i) const { return LowerAZ((*this)[i]); }

std::string TTextLines::Stripped(int i) const { return RemoveChar(' ', (*this)[i]); }

std::string TTextLines::LowerStripped(int i) const { return RemoveChar(' ', Lower(i)); }

int TTextLines::LineOfOffset(std::size_t offset) const {
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                        [](std::size_t o, const TSpan& line) { return o < line.Begin; });
    return static_cast<int>(after - lines_.begin()) - 1;
}

void TTextLines::DropLastLine() {
    if (lines_.empty()) return;
    // Cutting at the line's beginning keeps the line end of the line before it in Text().
    size_ = lines_.back().Begin;
    lines_.pop_back();
    endsInsideALine_ = false;
}

std::string_view LineAt(const TTextLines& lines, int i) {
    if (i >= lines.Count()) throw EEndOfFile(fmt::format("Line {} is beyond the end of the file", i + 1));
    if (i < 0) throw EVelinorError(fmt::format("Line {} is before the start of the file", i + 1));
    return lines[i];
}

std::vector<std::string> TTextLines::ToVector() const {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) result.emplace_back((*this)[i]);
    return result;
}

}  // namespace velinor
