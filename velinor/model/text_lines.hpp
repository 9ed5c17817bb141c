#pragma once
// The lines of one loaded text file, held once: each line is a span of the
// text as read, so that splitting a file of tens of megabytes moves no bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

// Room for a loaded file: not zero-filled, and on Linux held in huge pages
// when large, which spares most of the page faults that tens of megabytes
// otherwise cost.
class TCharBuffer {
public:
    TCharBuffer() = default;
    explicit TCharBuffer(std::size_t size);
    static TCharBuffer CopyOf(std::string_view text);
    const char* Data() const { return data_.get(); }
    char* Data() { return data_.get(); }

private:
    struct Release {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], Release> data_;
};

// The first CR, LF or NUL character in [p, end), or end.
const char* FindLineEndOrNul(const char* p, const char* end);
// Whether the text holds a CR or a NUL: without, its lines end at LF alone.
bool HoldsCrOrNul(std::string_view text);
// Whether some byte of the text is 0x80 or more: it is no ASCII.
bool HasByteAbove7F(std::string_view text);

class TTextLines;

// Line i; an error names the line when the file has no such line.
std::string_view LineAt(const TTextLines& lines, int i);

class TTextLines {
public:
    TTextLines() = default;
    explicit TTextLines(const std::vector<std::string>& lines);

    // Splits a text at CR LF, LF or CR; a final line end adds no empty line.
    static TTextLines FromText(std::string_view text);
    // The same on `size` bytes of `text` from `first` on, in place, with the
    // NUL characters of every line dropped (a last line of NULs alone stays,
    // empty). allAscii tells whether every byte of the lines is below 0x80.
    static TTextLines FromLoadedBytes(TCharBuffer text, std::size_t first, std::size_t size, bool& allAscii);

    int Count() const { return static_cast<int>(lines_.size()); }
    bool Empty() const { return lines_.empty(); }
    std::string_view operator[](int i) const {
        const TSpan& line = lines_[static_cast<std::size_t>(i)];
        return std::string_view(text_.Data() + line.Begin, line.End - line.Begin);
    }
    std::string Line(int i) const { return std::string((*this)[i]); }

    // Lower-cased (A to Z only), blank-stripped, and both.
    std::string Lower(int i) const;
    std::string Stripped(int i) const;
    std::string LowerStripped(int i) const;

    std::vector<std::string> ToVector() const;

    // Whether the last line holds characters but no line end follows it: the
    // file was read while it was being written.
    bool EndsInsideALine() const { return endsInsideALine_; }

    // Forgets the last line, also for the searches over the whole text.
    void DropLastLine();

    // For searches over the whole text at once: the bytes that hold every
    // line in order (with what lay between them in the file), where line i
    // begins in them, and the line at or before byte `offset`.
    std::string_view Text() const { return std::string_view(text_.Data(), size_); }
    std::size_t Begin(int i) const { return lines_[static_cast<std::size_t>(i)].Begin; }
    int LineOfOffset(std::size_t offset) const;

private:
    struct TSpan {
        std::uint32_t Begin, End;  // files are read up to 1 GiB
    };
    template <bool DropNul>
    static TTextLines Split(TCharBuffer text, std::size_t first, std::size_t size, bool& allAscii);

    TCharBuffer text_;
    std::size_t size_ = 0;
    std::vector<TSpan> lines_;
    bool endsInsideALine_ = false;
};

}  // namespace velinor
