/*
 * Parses a list of palette indices and ranges such as "3, 7-9" into a set, here 3, 7, 8 and 9.
 * ListReader walks the text once from left to right, with at_ as the shared position that its
 * helpers move forward. The first error ends the reading, and its message is kept in the same
 * result that gathers the indices. A reader serves one Read, since neither the position nor the
 * result is set back.
 */
#include "tables/index_list.h"

#include <cstddef>
#include <cstdio>
#include <utility>

namespace kestrova {

namespace {

// A character as the error shows it; one that would not print is shown by its code.
std::string Shown(char c) {
    // A plain char may be negative, which would spoil both the range test and the hexadecimal
    // code.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + c + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", byte);
    return std::string("byte ") + code;
}

class ListReader {
  public:
    explicit ListReader(std::string_view text) : text_(text) {}

    IndexList Read() {
        SkipBlanks();
        if (AtEnd())
            return Failure("the list is empty");
        for (;;) {
            int from = 0, to = 0;
            std::size_t fromAt = 0;
            if (!Index(from, fromAt))
                return result_;
            // A lone index is a range of one, so 5 sets just 5.
            to = from;
            SkipBlanks();
            if (Next('-')) {
                std::size_t toAt = 0;
                SkipBlanks();
                if (!Index(to, toAt))
                    return result_;
                if (to < from)
                    return Failure("range " + std::to_string(from) + "-" + std::to_string(to) +
                                   " at character " + Place(fromAt) + " runs backwards");
                SkipBlanks();
            }
            // Setting an index twice changes nothing, so repeats and overlapping ranges are
            // accepted.
            for (int i = from; i <= to; ++i)
                result_.indices.set(static_cast<std::size_t>(i));
            if (AtEnd())
                return result_;
            if (!Next(','))
                return Failure("expected a comma or a dash at character " + Place(at_) +
                               ", found " + Shown(text_[at_]));
            // The loop now needs another index, so a trailing comma is an error: "1," reports an
            // index expected at character 3.
            SkipBlanks();
        }
    }

  private:
    // One index, 0..255; on failure the result holds the error.
    bool Index(int& value, std::size_t& start) {
        start = at_;
        if (AtEnd()) {
            Failure("expected an index at character " + Place(at_) + ", found the end");
            return false;
        }
        if (!IsDigit(text_[at_])) {
            Failure("expected an index at character " + Place(at_) + ", found " +
                    Shown(text_[at_]));
            return false;
        }
        while (!AtEnd() && IsDigit(text_[at_]))
            ++at_;
        const std::string_view digits = text_.substr(start, at_ - start);
        // Leading zeros do not count towards the length: 007 is 7, and 0 leaves no significant
        // digits and stays 0.
        const std::size_t first = digits.find_first_not_of('0');
        const std::string_view significant =
            first == std::string_view::npos ? std::string_view{} : digits.substr(first);
        // More than three significant digits is outside whatever they say.
        value = 0;
        // Four digits are enough to show that a number is too long, and stopping there keeps value
        // from overflowing however many follow.
        for (char c : significant.substr(0, 4))
            value = value * 10 + (c - '0');
        if (significant.size() > 3 || value > 255) {
            Failure("index " + std::string(digits) + " at character " + Place(start) +
                    " is outside 0..255");
            return false;
        }
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    bool AtEnd() const { return at_ >= text_.size(); }
    // Moves on only when the character matches, so a failed test leaves at_ in place for the next
    // test or the error message.
    bool Next(char c) {
        if (AtEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }
    // Positions are counted from 1 in messages and from 0 in at_.
    static std::string Place(std::size_t at) { return std::to_string(at + 1); }
    IndexList Failure(std::string error) {
        // Indices read before the error are dropped, so a failed list does not yield a partial
        // set.
        result_.indices.reset();
        result_.error = std::move(error);
        return result_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    IndexList result_;
};

} // namespace

IndexList ParseIndexList(std::string_view text) {
    return ListReader(text).Read();
}

} // namespace kestrova
