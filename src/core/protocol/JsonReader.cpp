/*
 * Turns JSON text into ordered_json values by recursive descent, either whole or only for chosen
 * members of the top-level object. One cursor runs over the caller's bytes: Value looks at the
 * first byte and hands over to the method for that kind, and Object and Array call Value again for
 * what they hold. Each of these methods leaves the cursor just behind what it consumed, and the
 * caller skips the space around it. Malformed text and excessive nesting end the reading with an
 * exception, so no partial result is returned.
 */
#include "core/protocol/JsonReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace protocol {

namespace {

using Json = nlohmann::ordered_json;

// Objects with more keys than this find duplicates through an index instead of a linear search,
// so that a frame of many keys costs linear time.
constexpr std::size_t kLinearKeySearch = 16;
// Room made at once in every object and array: most hold a handful, and growing one element
// at a time is most of the cost of reading small objects.
constexpr std::size_t kFirstCapacity = 4;

// A reader serves one text and one call, since neither the cursor nor the depth is ever reset. It
// borrows the bytes, which must outlive it, and it does not count on a terminating zero: the
// cursor is compared with _mEnd before a byte is read.
class Reader {
  public:
    Reader(std::string_view text, int maxDepth)
        : _mBegin(text.data()), _mP(text.data()), _mEnd(text.data() + text.size()), _mMaxDepth(maxDepth) {}

    Json Document() {
        SkipBomAndSpace();
        Json value = Value();
        End();
        return value;
    }

    // The top-level object's members named in `keys`, the last of each name; the other members
    // are checked and dropped. Empty when the text is JSON but no object.
    std::optional<std::vector<std::optional<Json>>> Members(std::initializer_list<std::string_view> keys) {
        SkipBomAndSpace();
        if (_mP == _mEnd || *_mP != '{') {
            Document();  // a syntax error wins over "not an object"
            return std::nullopt;
        }
        // One place per wanted name, in the order of keys. A name that never appears leaves its
        // place empty, which differs from a member present with the value null.
        std::vector<std::optional<Json>> found(keys.size());
        // The top-level object counts toward the depth as it does in Object, so both ways of
        // reading refuse the same nesting. Nothing is read after this object closes, so the count
        // is not lowered again.
        Enter();
        ++_mP;
        SkipSpace();
        if (_mP != _mEnd && *_mP == '}') {
            ++_mP;
        } else {
            std::string key;
            // Takes the values of members nobody asked for. They are still parsed in full, so a
            // syntax error inside them is reported.
            Json dropped;
            while (true) {
                SkipSpace();
                if (_mP == _mEnd || *_mP != '"') Fail("an object key must be a string");
                key.clear();
                String(key);
                SkipSpace();
                Expect(':', "':' must follow an object key");
                SkipSpace();
                Json* slot = &dropped;
                std::size_t i = 0;
                for (std::string_view wanted : keys) {
                    // emplace discards the value of an earlier member of the same name, so the
                    // last one wins. The names in keys must differ: for a name listed twice, the
                    // last place gets the value and the earlier one holds null.
                    if (key == wanted) slot = &found[i].emplace();
                    ++i;
                }
                *slot = Value();
                SkipSpace();
                if (_mP == _mEnd) Fail("an object is not closed");
                if (*_mP == ',') {
                    // The loop then demands another key, so a comma right before the closing brace
                    // is an error.
                    ++_mP;
                    continue;
                }
                Expect('}', "',' or '}' must follow an object member");
                break;
            }
        }
        End();
        return found;
    }

  private:
    [[noreturn]] void Fail(const char* what) const {
        // The offset counts from zero at the start of the text, a byte order mark included, and
        // the message quotes nothing of the text itself.
        throw JsonSyntaxError(std::string("not JSON text: ") + what + " at byte " +
                              std::to_string(_mP - _mBegin));
    }

    void SkipBomAndSpace() {
        if (_mEnd - _mP >= 3 && std::string_view(_mP, 3) == "\xEF\xBB\xBF") _mP += 3;
        SkipSpace();
    }

    // Refuses anything but space behind the value, such as the second number in "1 2".
    void End() {
        SkipSpace();
        if (_mP != _mEnd) Fail("text after the value");
    }

    void SkipSpace() {
        while (_mP != _mEnd && (*_mP == ' ' || *_mP == '\n' || *_mP == '\r' || *_mP == '\t')) ++_mP;
    }

    void Expect(char c, const char* what) {
        if (_mP == _mEnd || *_mP != c) Fail(what);
        ++_mP;
    }

    // Counts open objects and arrays, and those that close lower the count again. With a limit of
    // 2, [[1]] passes and [[[1]]] throws at the third bracket. Since each level is a nested call,
    // the limit also bounds the use of the call stack.
    void Enter() {
        if (++_mDepth > _mMaxDepth)
            throw JsonTooDeepError("JSON nested deeper than " + std::to_string(_mMaxDepth));
    }

    // Values are built in place and moved into their container: assigning a JSON value costs a
    // temporary and a destroy.
    Json Value() {
        // The cursor must already stand on the value's first byte, because space is not skipped
        // here.
        if (_mP == _mEnd) Fail("a value is missing");
        switch (*_mP) {
            case '{':
                return Object();
            case '[':
                return Array();
            case '"': {
                std::string text;
                String(text);
                return Json(std::move(text));
            }
            case 't':
                Literal("true");
                return Json(true);
            case 'f':
                Literal("false");
                return Json(false);
            case 'n':
                Literal("null");
                return Json(nullptr);
            default:
                // Any other first byte lands here, and Number rejects it unless it is a minus sign
                // or a digit.
                return Number();
        }
    }

    void Literal(std::string_view word) {
        // The length is compared first so that the view never reaches past the end. What follows
        // the word is left to the caller: "truex" passes here and fails on the x.
        if (static_cast<std::size_t>(_mEnd - _mP) < word.size() || std::string_view(_mP, word.size()) != word)
            Fail("unknown literal");
        _mP += word.size();
    }

    // Members keep the order in which their names first appear, and a repeated name replaces the
    // value in place: {"a":1,"b":2,"a":3} gives a = 3, then b = 2.
    Json Object() {
        Enter();
        ++_mP;
        Json out(Json::value_t::object);
        auto& members = out.get_ref<Json::object_t&>();
        members.reserve(kFirstCapacity);
        // Stays null, and costs no allocation, until FindMember decides that the object has grown
        // large enough.
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
        SkipSpace();
        if (_mP != _mEnd && *_mP == '}') {
            ++_mP;
            --_mDepth;
            return out;
        }
        std::string key;
        while (true) {
            SkipSpace();
            if (_mP == _mEnd || *_mP != '"') Fail("an object key must be a string");
            key.clear();
            String(key);
            SkipSpace();
            Expect(':', "':' must follow an object key");
            SkipSpace();
            // The slot stays valid while the new value is read, because nested values go into
            // containers of their own and add nothing to members.
            if (Json* slot = FindMember(members, index, key)) {
                *slot = Value();
            } else {
                // emplace_back does not look for an equal key; only the failed search just before
                // keeps the names unique.
                members.emplace_back(key, Value());
                // Once the index exists each new member must be entered, as FindMember no longer
                // scans the members. It stores positions, not pointers, because growth moves the
                // members.
                if (index) index->emplace(key, members.size() - 1);
            }
            SkipSpace();
            if (_mP == _mEnd) Fail("an object is not closed");
            if (*_mP == ',') {
                ++_mP;
                continue;
            }
            Expect('}', "',' or '}' must follow an object member");
            break;
        }
        --_mDepth;
        return out;
    }

    // Returns the value already stored under key, or null. Up to 16 members are scanned; when a
    // 17th distinct name arrives, the scan fails, the index is built from the 16 present, and null
    // is returned so that the caller adds the new one to both.
    template <class Members>
    static Json* FindMember(Members& members,
                            std::unique_ptr<std::unordered_map<std::string, std::size_t>>& index,
                            const std::string& key) {
        if (!index) {
            for (auto& member : members)
                if (member.first == key) return &member.second;
            if (members.size() < kLinearKeySearch) return nullptr;
            index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < members.size(); ++i)
                index->emplace(members.begin()[static_cast<std::ptrdiff_t>(i)].first, i);
            return nullptr;
        }
        auto found = index->find(key);
        return found == index->end() ? nullptr
                                     : &members.begin()[static_cast<std::ptrdiff_t>(found->second)].second;
    }

    Json Array() {
        Enter();
        ++_mP;
        Json out(Json::value_t::array);
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(kFirstCapacity);
        SkipSpace();
        // The empty array is settled before the loop, so inside it a value is required each time:
        // in "[1,]" the closing bracket reaches Number and is refused.
        if (_mP != _mEnd && *_mP == ']') {
            ++_mP;
            --_mDepth;
            return out;
        }
        while (true) {
            SkipSpace();
            items.push_back(Value());
            SkipSpace();
            if (_mP == _mEnd) Fail("an array is not closed");
            if (*_mP == ',') {
                ++_mP;
                continue;
            }
            Expect(']', "',' or ']' must follow an array element");
            break;
        }
        --_mDepth;
        return out;
    }

    // Bytes that stand for themselves inside a string: printable ASCII but the quote and the
    // backslash.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        // The range ends at 0x7F, which JSON allows unescaped. Bytes from 0x80 up stay false and
        // so reach the UTF-8 check.
        for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

    // Appends the decoded text to out without clearing it, which is why callers that reuse a key
    // buffer clear it first. The cursor must stand on the opening quote. Runs of plain bytes are
    // copied in one piece, and only the byte that ends a run is examined by itself.
    void String(std::string& out) {
        ++_mP;  // the opening quote
        bool reserved = false;
        while (true) {
            const char* run = _mP;
            while (_mP != _mEnd && kPlain[static_cast<unsigned char>(*_mP)]) ++_mP;
            out.append(run, static_cast<std::size_t>(_mP - run));
            if (_mP == _mEnd) Fail("a string is not closed");
            auto c = static_cast<unsigned char>(*_mP);
            if (c == '"') {
                ++_mP;
                return;
            }
            if (!reserved) {
                // A string with escapes or UTF-8 is often long (JSON text inside JSON): make room
                // once, bounded by what is left of the text, instead of growing step by step.
                reserved = true;
                out.reserve(out.size() + static_cast<std::size_t>(_mEnd - _mP));
            }
            if (c == '\\') {
                Escape(out);
            } else if (c < 0x20) {
                Fail("a control character in a string");
            } else {
                Utf8Sequence(out);
            }
        }
    }

    // One multi-byte UTF-8 sequence, checked the way RFC 3629 defines it.
    void Utf8Sequence(std::string& out) {
        // Reads ahead without a bounds check, so the length test must come before any byte after
        // the first is used.
        auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(_mP[i]); };
        auto c = byte(0);
        int length;
        // The range narrows for four lead bytes: E0 and F0 would otherwise admit overlong forms,
        // ED the surrogates, and F4 values above 10FFFF. Lead bytes C0, C1, F5 and higher, and
        // stray continuation bytes, match no branch and fail.
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            Fail("ill-formed UTF-8");
        }
        if (_mEnd - _mP < length) Fail("ill-formed UTF-8");
        if (byte(1) < low || byte(1) > high) Fail("ill-formed UTF-8");
        for (int i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) Fail("ill-formed UTF-8");
        out.append(_mP, static_cast<std::size_t>(length));
        _mP += length;
    }

    // Reads four digits, the highest first, and moves past them: 00e9 builds 0, 0, 0xE, 0xE9. The
    // check up front lets the loop run without testing for the end.
    unsigned Hex4() {
        if (_mEnd - _mP < 4) Fail("a \\u escape needs four hex digits");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char h = *_mP++;
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<unsigned>(h - 'A' + 10);
            else
                Fail("a \\u escape needs four hex digits");
        }
        return value;
    }

    void Escape(std::string& out) {
        ++_mP;  // the backslash
        if (_mP == _mEnd) Fail("a string is not closed");
        char c = *_mP++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                Fail("an unknown escape");
        }
        unsigned code = Hex4();
        // Surrogates have no UTF-8 form of their own, so one without its partner is refused and
        // the output stays well formed.
        if (code >= 0xDC00 && code <= 0xDFFF) Fail("a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (_mEnd - _mP < 2 || _mP[0] != '\\' || _mP[1] != 'u') Fail("a high surrogate without its pair");
            _mP += 2;
            unsigned second = Hex4();
            if (second < 0xDC00 || second > 0xDFFF) Fail("a high surrogate without its pair");
            // Each half carries ten bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        AppendUtf8(out, code);
    }

    // Writes one code point in one to four bytes; Escape has already ruled out surrogates. For
    // 0xE9 the two bytes are 0xC0 | 3 = C3 and 0x80 | 0x29 = A9. Code 0 becomes a zero byte inside
    // the string.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Integers become unsigned (non-negative) or signed (negative) when they fit 64 bits, and
    // everything else a double, as in the library.
    Json Number() {
        // Scans the token by JSON's grammar first and converts it afterwards, because from_chars
        // alone would accept forms that JSON forbids, such as "1.".
        const char* start = _mP;
        bool negative = false;
        if (*_mP == '-') {
            negative = true;
            ++_mP;
        }
        if (_mP == _mEnd || !IsDigit(*_mP)) Fail("not a value");
        // A leading zero stands alone. In "01" the number ends after the 0, and the caller then
        // fails on the 1.
        if (*_mP == '0') {
            ++_mP;
        } else {
            while (_mP != _mEnd && IsDigit(*_mP)) ++_mP;
        }
        bool integral = true;
        if (_mP != _mEnd && *_mP == '.') {
            integral = false;
            ++_mP;
            if (_mP == _mEnd || !IsDigit(*_mP)) Fail("a digit must follow the decimal point");
            while (_mP != _mEnd && IsDigit(*_mP)) ++_mP;
        }
        if (_mP != _mEnd && (*_mP == 'e' || *_mP == 'E')) {
            integral = false;
            ++_mP;
            if (_mP != _mEnd && (*_mP == '+' || *_mP == '-')) ++_mP;
            if (_mP == _mEnd || !IsDigit(*_mP)) Fail("a digit must follow the exponent");
            while (_mP != _mEnd && IsDigit(*_mP)) ++_mP;
        }
        // A fraction or an exponent makes a double even of a whole value, so 1.0 is not an
        // integer. An integer that does not fit falls through to the double below:
        // 18446744073709551615 stays exact as unsigned, while 18446744073709551616 does not.
        if (integral) {
            if (negative) {
                std::int64_t value;
                auto [end, ec] = std::from_chars(start, _mP, value);
                if (ec == std::errc() && end == _mP) return Json(value);
            } else {
                std::uint64_t value;
                auto [end, ec] = std::from_chars(start, _mP, value);
                if (ec == std::errc() && end == _mP) return Json(value);
            }
        }
        double value;
        auto [end, ec] = std::from_chars(start, _mP, value);
        if (ec == std::errc::result_out_of_range) {
            // Too small rounds to zero as strtod has it; too large is refused, as the library does.
            std::string token(start, _mP);
            // from_chars reports too small and too large with the same error, and strtod tells
            // them apart: 1e-400 gives 0 and 1e400 infinity. The token is copied because strtod
            // needs a terminating zero.
            value = std::strtod(token.c_str(), nullptr);
            if (!std::isfinite(value)) Fail("a number beyond the range of a double");
        } else if (ec != std::errc() || end != _mP) {
            Fail("a malformed number");
        }
        return Json(value);
    }

    // Kept only to compute the byte offset in error messages.
    const char* _mBegin;
    const char* _mP;
    const char* _mEnd;
    int _mMaxDepth;
    int _mDepth = 0;
};

}  // namespace

nlohmann::ordered_json ReadJson(std::string_view text, int maxDepth) {
    return Reader(text, maxDepth).Document();
}

// The outer optional is empty when the text is valid JSON but no object, an inner one when that
// name is missing. Results match keys by position.
std::optional<std::vector<std::optional<nlohmann::ordered_json>>> ReadMembers(
    std::string_view text, int maxDepth, std::initializer_list<std::string_view> keys) {
    return Reader(text, maxDepth).Members(keys);
}

}  // namespace protocol
