/*
 * Reads text files and turns their bytes into UTF-8 lines, accepting UTF-8, UTF-16 with a
 * byte-order mark, and Windows-1252. LoadTextFile takes the whole file through ReadWholeFile and
 * then Decode. TTextFilePieces instead hands out one raw line at a time from a buffer that Refill
 * tops up, and only notes what encoding the bytes suggest. Both go through OpenTextFile, so they
 * refuse the same paths with the same texts. Failures are mostly reported as text, where an empty
 * text means success, but a file that ends early while read in pieces raises EUnreadableFile.
 */
#include "velinor/model/text_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "velinor/model/errors.hpp"

namespace velinor {

namespace {

// None of the marks contains a NUL, so each view gets its full length from the literal. Their
// first bytes differ, so a text can match only one of them.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

// Windows-1252 0x80..0x9F; its five unassigned codes keep their C1 control
// code points so that no byte is lost.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes c as UTF-8 at out and returns the position after it.
char* PutUtf8(char* out, char32_t c) {
    // Nothing checks for room at out: the caller must provide up to four bytes. For example,
    // U+20AC takes the three-byte branch and becomes E2 82 AC.
    const auto put = [&](char32_t bits) { *out++ = static_cast<char>(bits); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return out;
}

char32_t Cp1252ToUnicode(unsigned char b) {
    // Bytes from 0xA0 up have the same number as their Unicode character, so only 0x80 to 0x9F
    // need the table.
    return b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : b;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    // The first pass measures and the second writes without a bounds check, so the lengths counted
    // here must agree with the branches of PutUtf8. Three bytes are enough because no table entry
    // exceeds 0xFFFF. The bytes 41 E9 80 need 1 + 2 + 3 = 6.
    std::size_t size = 0;
    for (unsigned char b : bytes) size += b < 0x80 ? 1 : (Cp1252ToUnicode(b) < 0x800 ? 2 : 3);
    std::string out(size, '\0');
    char* end = out.data();
    for (unsigned char b : bytes) end = PutUtf8(end, Cp1252ToUnicode(b));
    return out;
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    // The narrowed range of the second byte is what excludes bad forms: E0 needs at least A0 to
    // rule out overlong ones, ED stops at 9F before the surrogates, and F4 stops at 8F to stay
    // within U+10FFFF. Lead bytes in no row, such as C0 or F5, are invalid.
    struct TLead {
        unsigned char First, Last;      // lead bytes of this row
        std::size_t Length;
        unsigned char SecondLow, SecondHigh;
    };
    static constexpr TLead Leads[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F}};
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    for (const TLead& lead : Leads) {
        if (at(0) < lead.First || at(0) > lead.Last) continue;
        // The length test must come first: it stops the evaluation before at(1) could read past
        // the end.
        if (i + lead.Length > s.size() || at(1) < lead.SecondLow || at(1) > lead.SecondHigh) return 0;
        for (std::size_t k = 2; k < lead.Length; ++k)
            if ((at(k) & 0xC0) != 0x80) return 0;
        return lead.Length;
    }
    return 0;
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // ASCII must be handled here, because the table has no row for it and the length would
        // come back as 0.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(s, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// UTF-16 code units to UTF-8; NUL characters are dropped, unpaired
// surrogates and an odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    // Reads two bytes from i, so each use needs i + 1 inside the text; the look at a second
    // surrogate needs i + 3.
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
    };
    std::string out;
    // A two-byte unit becomes at most three bytes, hence one and a half times the size.
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2
            // passes over the second half of the pair.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Only the unpaired unit is replaced; the unit after it is examined by itself in the
            // next round.
            c = 0xFFFD;
        }
        if (c != 0) AppendUtf8(out, c);
    }
    if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr shortens itself to what is there, so a text shorter than the prefix simply compares
    // unequal.
    return s.substr(0, prefix.size()) == prefix;
}

bool AllLinesAreUtf8(const TTextLines& lines) {
    // A single bad line decides for the whole text, which Decode then converts throughout, so that
    // one file is never read in two encodings.
    for (int i = 0; i < lines.Count(); ++i)
        if (!IsValidUtf8(lines[i])) return false;
    return true;
}

TTextLines Cp1252LinesToUtf8(const TTextLines& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) text += Cp1252ToUtf8(lines[i]) + '\n';
    // Every line was given a line feed above. Taking the last one away again preserves the fact
    // that the text stopped inside its last line.
    if (lines.EndsInsideALine()) text.pop_back();
    return TTextLines::FromText(text);
}

struct TDecoded {
    int LoadedLineCount = 0;
    TTextLines Lines;
};

TTextLines LinesOf(std::string_view text) {
    // The flag is required by the call but not needed here, since the only text passed in has
    // already been converted to UTF-8.
    bool allAscii = false;
    return TTextLines::FromLoadedBytes(TCharBuffer::CopyOf(text), 0, text.size(), allAscii);
}

// The lines as loaded: split at CR LF, LF or CR, NUL characters removed;
// then UTF-8 unless they are no UTF-8, when they are Windows-1252. A text
// in UTF-16 is converted first: removing its NUL bytes would destroy it.
TDecoded Decode(TCharBuffer bytes, std::size_t size) {
    TDecoded result;
    // This view points into bytes, so everything that depends on it, the marks included, is worked
    // out before the buffer is moved away below.
    const std::string_view text(bytes.Data(), size);
    const bool littleEndian = StartsWith(text, Utf16LeBom);
    if (littleEndian || StartsWith(text, Utf16BeBom)) {
        result.Lines = LinesOf(Utf16ToUtf8(text.substr(2), !littleEndian));
        result.LoadedLineCount = result.Lines.Count();
        return result;
    }
    bool allAscii = false;
    const std::size_t first = StartsWith(text, Utf8Bom) ? Utf8Bom.size() : 0;
    result.Lines = TTextLines::FromLoadedBytes(std::move(bytes), first, size, allAscii);
    result.LoadedLineCount = result.Lines.Count();
    // Pure ASCII is valid in both encodings, so the check of the lines is skipped for it.
    if (!allAscii && !AllLinesAreUtf8(result.Lines)) result.Lines = Cp1252LinesToUtf8(result.Lines);
    return result;
}

// Opens the file for reading, or answers why it cannot, with the system's reason.
std::string OpenTextFile(const std::filesystem::path& path, std::ifstream& stream, std::uintmax_t& fileSize) {
    const std::string shown = path.string();
    const auto unreadable = [&](std::string_view why) {
        return fmt::format("File \"{}\" cannot be read: {}.", shown, why);
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // This is tested before the error code, because a missing path can set that code too and would
    // then be reported as unreadable. status follows links, so a link whose target is gone also
    // arrives here.
    if (status.type() == std::filesystem::file_type::not_found) {
        // A link to a file that is gone is there, but cannot be read.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return unreadable(std::generic_category().message(ENOENT));
        return fmt::format("File \"{}\" does not exist.", shown);
    }
    if (error) return unreadable(error.message());
    if (std::filesystem::is_directory(status)) return unreadable("it is a folder");
    if (!std::filesystem::is_regular_file(status)) return fmt::format("File \"{}\" is not a regular file.", shown);
    fileSize = std::filesystem::file_size(path, error);
    if (error) return unreadable(error.message());
    // The size is judged before opening, so no buffer is ever requested for a file over the limit.
    if (fileSize > MaxTextFileBytes)
        return fmt::format("File \"{}\" is too large to be read ({} bytes).", shown, fileSize);
    // Opening a stream need not set errno. Without the reset, a value left by an earlier call
    // could be shown as the reason.
    errno = 0;
    stream.open(path, std::ios::binary);
    if (!stream) return unreadable(errno != 0 ? std::generic_category().message(errno) : "it cannot be opened");
    return {};
}

std::string IncompleteText(const std::filesystem::path& path) {
    return fmt::format("File \"{}\" cannot be read completely.", path.string());
}

std::string TooLargeForMemoryText(const std::filesystem::path& path) {
    return fmt::format("File \"{}\" is too large for the memory available.", path.string());
}

std::string ReadWholeFile(const std::filesystem::path& path, TCharBuffer& bytes, std::size_t& size) {
    std::ifstream stream;
    std::uintmax_t fileSize = 0;
    if (std::string why = OpenTextFile(path, stream, fileSize); !why.empty()) return why;
    bytes = TCharBuffer(static_cast<std::size_t>(fileSize));
    size = static_cast<std::size_t>(fileSize);
    // The stream is binary, so the bytes read can be compared with the size on disk. A file that
    // has shrunk since it was measured is reported as incomplete; bytes added since then are not
    // read. Running out of memory is left to the callers to catch.
    stream.read(bytes.Data(), static_cast<std::streamsize>(size));
    if (stream.gcount() != static_cast<std::streamsize>(size)) return IncompleteText(path);
    return {};
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    // Four bytes are the most that PutUtf8 writes for one character.
    char buffer[4];
    out.append(buffer, PutUtf8(buffer, c));
}

TLoadedText LoadTextFile(const std::filesystem::path& path) {
    TLoadedText result;
    try {
        TCharBuffer bytes;
        std::size_t size = 0;
        result.ErrorText = ReadWholeFile(path, bytes, size);
        if (!result.ErrorText.empty()) return result;
        TDecoded decoded = Decode(std::move(bytes), size);
        result.LoadedLineCount = decoded.LoadedLineCount;
        result.Lines = std::move(decoded.Lines);
        // Set last, so Found is true only when reading and decoding have both succeeded.
        result.Found = true;
    } catch (const std::bad_alloc&) {
        // Starting afresh drops whatever was filled in before memory ran out, so no partial lines
        // go out with the error.
        result = TLoadedText();
        result.ErrorText = TooLargeForMemoryText(path);
    }
    return result;
}

std::string ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
    // Gives the bytes as they are on disk, with any byte-order mark and without decoding. When the
    // file cannot be read, the caller's text is left untouched.
    try {
        TCharBuffer buffer;
        std::size_t size = 0;
        if (std::string why = ReadWholeFile(path, buffer, size); !why.empty()) return why;
        bytes.assign(buffer.Data(), size);
    } catch (const std::bad_alloc&) {
        return TooLargeForMemoryText(path);
    }
    return {};
}

TTextFilePieces::TTextFilePieces(const std::filesystem::path& path, std::size_t pieceBytes)
    : path_(path), buffer_(std::max(pieceBytes, MinPieceBytes)), capacity_(std::max(pieceBytes, MinPieceBytes)) {
    // A file that cannot be opened leaves its reason in errorText_ and nothing is read. A file
    // that opens but ends early throws from Start, and so out of this constructor.
    errorText_ = OpenTextFile(path, stream_, size_);
    if (errorText_.empty()) Start();
}

TTextFilePieces TTextFilePieces::FromBytes(std::string_view bytes, std::size_t pieceBytes) {
    return TTextFilePieces(TInMemory{}, bytes, pieceBytes);
}

// size_ is the length of the text, so Refill finds the end here just as it does for a file.
TTextFilePieces::TTextFilePieces(TInMemory, std::string_view bytes, std::size_t pieceBytes)
    : memory_(bytes), inMemory_(true), buffer_(std::max(pieceBytes, MinPieceBytes)),
      capacity_(std::max(pieceBytes, MinPieceBytes)), size_(bytes.size()) {
    Start();
}

// The byte-order marks are known from the first piece, which is long enough
// to hold one: UTF-8's is passed over.
void TTextFilePieces::Start() {
    Refill();
    const std::string_view first(buffer_.Data(), filled_);
    // A UTF-16 mark is only noted: position_ stays in front of it, and nothing in this class
    // converts the text.
    utf16_ = StartsWith(first, Utf16LeBom) || StartsWith(first, Utf16BeBom);
    if (StartsWith(first, Utf8Bom)) position_ = Utf8Bom.size();
}

// Keeps the bytes from position_ on, moved to the front, and reads after them
// as far as the size the file had when it was opened; the buffer grows when
// one line fills it.
void TTextFilePieces::Refill() {
    const std::size_t kept = filled_ - position_;
    // Only possible when position_ is 0 and the buffer is full, that is, when one unfinished line
    // occupies all of it. Moving bytes forward would then free nothing.
    if (kept == capacity_) {
        TCharBuffer larger(2 * capacity_);
        std::copy(buffer_.Data() + position_, buffer_.Data() + filled_, larger.Data());
        buffer_ = std::move(larger);
        capacity_ *= 2;
    } else if (position_ > 0) {
        // Source and target may overlap; copying from the front is correct because the target
        // starts before the source. With 900 of 1000 bytes used up, 100 move to the front and up
        // to 900 new ones follow.
        std::copy(buffer_.Data() + position_, buffer_.Data() + filled_, buffer_.Data());
    }
    position_ = 0;
    filled_ = kept;
    // The minimum is taken in the wider type, so a large remainder is not cut off before it is
    // compared.
    const auto wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(capacity_ - filled_, size_ - read_));
    char* const into = buffer_.Data() + filled_;
    std::size_t got = wanted;
    if (inMemory_) {
        std::copy_n(memory_.data() + read_, wanted, into);
    } else if (wanted > 0) {
        stream_.read(into, static_cast<std::streamsize>(wanted));
        got = static_cast<std::size_t>(stream_.gcount());
    }
    if (got < wanted) throw EUnreadableFile(IncompleteText(path_));
    const std::string_view added(into, got);
    sawByteAbove7F_ = sawByteAbove7F_ || HasByteAbove7F(added);
    // The quick search in NextLine is right only if the whole buffer is free of CR and NUL. Kept
    // bytes therefore carry their old answer along, but when none were kept the new piece decides
    // alone, so one CR does not slow down the rest of the file.
    lineFeedsOnly_ = (lineFeedsOnly_ || kept == 0) && !HoldsCrOrNul(added);
    filled_ += got;
    read_ += got;
    atEnd_ = read_ == size_;
}

// A line ends at CR LF, LF or CR, as the whole file is split; a CR at the
// end of the piece waits for the next byte. NULs are dropped.
bool TTextFilePieces::NextLine(std::string_view& line) {
    // With neither CR nor NUL in the buffer, the next line feed ends the line and nothing has to
    // be removed. If none is left, the general loop below fetches more bytes or delivers the last
    // line.
    if (lineFeedsOnly_) {
        char* const data = buffer_.Data();
        if (const void* lf = std::memchr(data + position_, '\n', filled_ - position_)) {
            const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
            line = std::string_view(data + position_, end - position_);
            position_ = end + 1;
            NoteEncoding(line);
            return true;
        }
    }
    std::size_t scanned = position_;
    bool hasNul = false;
    for (;;) {
        // Fetched anew in each round, because Refill may have replaced the buffer.
        char* const data = buffer_.Data();
        const std::size_t stop =
            static_cast<std::size_t>(FindLineEndOrNul(data + scanned, data + filled_) - data);
        if (stop < filled_ && data[stop] == '\0') {
            hasNul = true;
            scanned = stop + 1;
            continue;
        }
        // A line feed is complete at once. A CR in the last filled byte may be half of a CR LF,
        // and ending the line there would turn the LF into an extra empty line, so it needs a
        // following byte or the end of the text.
        const bool complete = stop + 1 < filled_ || (stop < filled_ && (atEnd_ || data[stop] == '\n'));
        // The last line may lack a line end. Requiring stop to be beyond position_ keeps a text
        // that ends with a line end from yielding one more empty line.
        if (complete || (atEnd_ && stop > position_)) {
            std::size_t end = stop;
            // The NULs are squeezed out within the buffer itself, so the line may end before stop;
            // position_ must go on from stop. The returned view points into the buffer and holds
            // only until the next call.
            if (hasNul) end = static_cast<std::size_t>(std::remove(data + position_, data + stop, '\0') - data);
            line = std::string_view(data + position_, end - position_);
            endsInsideALine_ = stop == filled_ && !line.empty();
            position_ = stop;
            if (stop < filled_) position_ += data[stop] == '\r' && stop + 1 < filled_ && data[stop + 1] == '\n' ? 2 : 1;
            NoteEncoding(line);
            return true;
        }
        if (atEnd_) return false;
        // Refill moves the unread bytes to the front, so the place already scanned is remembered
        // relative to position_. hasNul stays set, because the NULs found so far are among the
        // bytes kept.
        const std::size_t offset = scanned - position_;
        Refill();
        scanned = position_ + std::min(offset, filled_);
    }
}

// Lines of pieces below 0x80 throughout need no look.
void TTextFilePieces::NoteEncoding(std::string_view line) {
    // Each line is judged by itself, as AllLinesAreUtf8 does, and the flags are never taken back:
    // one bad line marks the whole text.
    if (!sawByteAbove7F_ || !HasByteAbove7F(line)) return;
    beyondAscii_ = true;
    if (!IsValidUtf8(line)) notUtf8_ = true;
}

bool TTextFilePieces::TakenAsWindows1252() {
    std::string_view line;
    // The encoding is known only after the last line, so this uses up all remaining lines and
    // NextLine has nothing to give afterwards. Lines read before the call count as well, through
    // the flags.
    while (NextLine(line)) {
    }
    return beyondAscii_ && notUtf8_;
}

std::string Cp1252TextToUtf8(std::string_view bytes) { return Cp1252ToUtf8(bytes); }

// Decode takes over the buffer it is given, so the caller's bytes are copied first. The result is
// the same as for a file with this content.
TTextLines DecodeText(std::string_view bytes) { return Decode(TCharBuffer::CopyOf(bytes), bytes.size()).Lines; }

}  // namespace velinor
