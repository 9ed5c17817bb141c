#pragma once
// Every Tarvik text file is loaded the same way: the whole file at once, line
// ends unified, NUL characters removed, the encoding detected and the text
// turned into UTF-8 lines that the readers search.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "velinor/model/text_lines.hpp"

namespace velinor {

struct TLoadedText {
    bool Found = false;         // false: the file is missing, unreadable or too large
    std::string ErrorText;      // why, when Found is false
    int LoadedLineCount = 0;    // lines as loaded, before re-encoding
    TTextLines Lines;           // the decoded UTF-8 lines
};

// Larger files are refused rather than read into memory.
inline constexpr std::size_t MaxTextFileBytes = std::size_t{1} << 30;

// Never throws: a file that cannot be read gives Found false and ErrorText.
TLoadedText LoadTextFile(const std::filesystem::path& path);

// The file's bytes as they are, for a caller that decodes them itself. Never
// throws: for a file that cannot be read it gives the reason as LoadTextFile
// words it (naming the file) and leaves bytes alone; empty when all was read.
std::string ReadFileBytes(const std::filesystem::path& path, std::string& bytes);

// The same decoding on bytes in memory.
TTextLines DecodeText(std::string_view bytes);

// The lines of a file read in pieces of a megabyte, each line as
// LoadTextFile gives it, without holding the whole text. A file in UTF-16
// gives no lines here (IsUtf16): it is to be loaded whole. Whether the text
// is taken as Windows-1252 depends on all of it, so that is known last.
class TTextFilePieces {
public:
    static constexpr std::size_t PieceBytes = std::size_t{1} << 20;
    static constexpr std::size_t MinPieceBytes = 4;

    // Found false and ErrorText as LoadTextFile gives them.
    explicit TTextFilePieces(const std::filesystem::path& path, std::size_t pieceBytes = PieceBytes);
    // The same on bytes in memory, which must outlive the reading.
    static TTextFilePieces FromBytes(std::string_view bytes, std::size_t pieceBytes = PieceBytes);

    bool Found() const { return errorText_.empty(); }
    const std::string& ErrorText() const { return errorText_; }
    bool IsUtf16() const { return utf16_; }
    std::uintmax_t FileBytes() const { return size_; }

    // The next line, valid until the next call; false after the last one.
    // Throws EUnreadableFile when the file ends before its size.
    bool NextLine(std::string_view& line);
    // Whether the line given last is the file's last, holding characters but
    // no line end: the file was read while it was being written.
    bool EndsInsideALine() const { return endsInsideALine_; }
    // Reads what is left and tells whether LoadTextFile takes the text as
    // Windows-1252: the lines given then need Cp1252TextToUtf8.
    bool TakenAsWindows1252();

private:
    struct TInMemory {};
    TTextFilePieces(TInMemory, std::string_view bytes, std::size_t pieceBytes);
    void Start();
    void Refill();
    void NoteEncoding(std::string_view line);

    std::filesystem::path path_;
    std::ifstream stream_;
    std::string_view memory_;
    bool inMemory_ = false;
    std::string errorText_;
    TCharBuffer buffer_;
    std::size_t capacity_ = 0;
    std::size_t filled_ = 0, position_ = 0;
    std::uintmax_t size_ = 0, read_ = 0;
    bool atEnd_ = false, utf16_ = false;
    bool endsInsideALine_ = false;
    bool sawByteAbove7F_ = false;                 // in the pieces read so far
    bool lineFeedsOnly_ = false;                  // no CR and no NUL in the buffer: lines end at LF
    bool beyondAscii_ = false, notUtf8_ = false;  // of the lines given so far
};

// Windows-1252 bytes as UTF-8.
std::string Cp1252TextToUtf8(std::string_view bytes);

// Appends the code point c in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace velinor
