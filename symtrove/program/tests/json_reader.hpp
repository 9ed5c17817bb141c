/*
 * Turns a JSON text into a tree of Value objects by recursive descent. parse hands the text to a
 * Parser, whose value method looks at the next character, picks the kind and calls itself for
 * nested items. The methods share one position that only moves forward, and an unreadable place
 * ends the parse with an exception. The parser only views the text, which must outlive it, while
 * the tree owns its strings.
 */
#pragma once
// A reader of the JSON texts of the tests' reference data: objects, arrays,
// strings (escapes \" \\ \/ and \n), numbers, true, false and null. A text
// it cannot read throws std::runtime_error naming the place.

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace json_reader {

// kind tells which field has meaning; the others keep their defaults. In an object keys[i] names
// items[i], so both vectors must grow together.
struct Value {
    enum class Kind { null, boolean, number, text, array, object } kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;       // array, or the values of an object's members
    std::vector<std::string> keys;  // the names of an object's members, in text order

    // The member of an object; throws when there is none.
    const Value& operator[](std::string_view name) const {
        // A linear search in text order, so of duplicate names the first is found. Other kinds
        // have no keys and end in the throw.
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == name) return items[i];
        throw std::runtime_error("no member " + std::string(name));
    }
    bool has(std::string_view name) const {
        for (const std::string& key : keys)
            if (key == name) return true;
        return false;
    }
    // Cuts decimals towards zero, 2.7 to 2, and gives 0 for a value that is not a number.
    int integer() const { return static_cast<int>(number); }
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Value document() {
        Value v = value();
        skip_blanks();
        // One value per text: "1 2" fails at character 2, counted from 0.
        if (at_ < text_.size()) fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at character " + std::to_string(at_));
    }
    // The cast is needed because isspace is undefined for negative char values, which bytes beyond
    // ASCII can have.
    void skip_blanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Blanks are skipped even when the character is not found, so the position can move on a false
    // result.
    bool take(char c) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("'") + c + "' expected");
    }
    bool word(std::string_view w) {
        // substr stops at the end of the text, so a remainder shorter than w compares unequal.
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    std::string string() {
        expect('"');
        std::string s;
        while (at_ < text_.size() && text_[at_] != '"') {
            // The character after a backslash is consumed here too, so an escaped quote never
            // reaches the loop's test and cannot end the string.
            char c = text_[at_++];
            if (c == '\\') {
                if (at_ >= text_.size()) fail("escape at the end");
                c = text_[at_++];
                if (c == 'n') c = '\n';
                else if (c != '"' && c != '\\' && c != '/') fail("escape not read");
            }
            s += c;
        }
        expect('"');
        return s;
    }
    Value value() {
        skip_blanks();
        if (at_ >= text_.size()) fail("value expected");
        Value v;
        const char c = text_[at_];
        if (c == '{') {
            v.kind = Value::Kind::object;
            ++at_;
            // The empty object is handled first, since the loop demands a name. A comma must
            // likewise be followed by another member.
            if (take('}')) return v;
            do {
                skip_blanks();
                v.keys.push_back(string());
                expect(':');
                v.items.push_back(value());
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            v.kind = Value::Kind::array;
            ++at_;
            if (take(']')) return v;
            do v.items.push_back(value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v.kind = Value::Kind::text;
            v.text = string();
        } else if (word("true")) {
            v.kind = Value::Kind::boolean;
            v.boolean = true;
        } else if (word("false")) {
            v.kind = Value::Kind::boolean;
        } else if (word("null")) {
        } else {
            // strtod needs a terminated string, which a view does not promise, hence the copy. A
            // number has to fit in these 40 characters. From "-1.5e3," it reads six characters,
            // and the position moves on to the comma.
            const std::string rest(text_.substr(at_, 40));
            char* end = nullptr;
            v.kind = Value::Kind::number;
            v.number = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str()) fail("value not read");
            at_ += static_cast<std::size_t>(end - rest.c_str());
        }
        return v;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

inline Value parse(std::string_view text) { return Parser(text).document(); }

}  // namespace json_reader
