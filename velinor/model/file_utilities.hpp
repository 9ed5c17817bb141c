#pragma once
// File names, number bases and texts, Roman numerals, character filters and
// bits of a byte. Texts are byte strings; positions count from 1. The path
// separator is "/"; a ":" also ends a volume or drive prefix in front of a name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "velinor/model/words.hpp"

namespace velinor {

// File names. An extension is the text after the last "." when no "/"
// follows that dot (a dot in a folder name is no extension).
bool HasExtension(std::string_view s, std::size_t& dotPos);  // dotPos 0: no "."
std::string ChangeExtension(std::string_view s, std::string_view ext);  // ext without its dot
std::string EnsureExtension(std::string_view s, std::string_view ext);
std::string JustExtension(std::string_view s);
std::string JustFileName(std::string_view s);
std::string JustPath(std::string_view s);
std::string JustName(std::string_view s);  // the file name before its first "."
// path with a trailing "/"; when longer than width, leading folders become "../".
std::string ShortenPath(int width, std::string_view path);
std::string ShortenFileName(int width, std::string_view s);
std::string EnsureTrailingChar(char ch, std::string_view s);
std::string DropLastChar(std::string_view s);
std::string DosShortName(std::string_view s);
bool IsDosShortName(std::string_view s);
// A file, not a folder, that exists; false also when it cannot be looked at.
bool IsExistingFile(const std::filesystem::path& path);
// A name that the folder holds, whatever it names: a file, a folder or a link
// that leads nowhere; false also when it cannot be looked at.
bool IsExistingName(const std::filesystem::path& path);

// Number bases, packed decimal digits and number texts.
int LeadingRunLength(std::string_view s);
std::uint32_t TextToIntBase(std::string_view s, int base);  // no validation, modulo 2^32
std::string IntToTextBase(std::uint32_t n, int base);       // empty outside bases 2..36
std::string PackDigits(std::string_view s);                 // two digits a byte, 15 pads
std::string UnpackDigits(std::string_view s);
int LeadingInteger(std::string_view s);
bool TextToInt32(std::string_view s, std::int32_t& value);
bool TextToUInt16(std::string_view s, std::uint16_t& value);  // keeps the low 16 bits
bool TextToInt16(std::string_view s, std::int16_t& value);
bool TextToReal(std::string_view s, double& value);
std::string IntToText(std::int32_t n);
std::string RealToText(double r, int width, int decimals);
// value written into the maskChar places of mask; "*" in every place when it
// does not fit.
std::string FormatNumberMask(std::string_view mask, double value, char maskChar = MaskChar);

int RomanToInt(std::string_view s);   // 0 for a text with any other character
std::string IntToRoman(int n);        // empty for n <= 0

// Character filters.
std::string DigitsOnly(std::string_view s);
std::string LettersAndDigitsOnly(std::string_view s);
std::string KeepChars(std::string_view s, const TCharSet& chars);
std::string ExtractMailAddress(std::string_view s);  // around the first "@"; empty when none

// Bit 0 is the least significant; a bit of 8 or more leaves the value alone.
std::uint8_t SetBit(int bit, std::uint8_t value);
bool TestBit(int bit, std::uint8_t value);
std::uint8_t ClearBit(int bit, std::uint8_t value);
std::uint8_t ToggleBit(int bit, std::uint8_t value);

}  // namespace velinor
