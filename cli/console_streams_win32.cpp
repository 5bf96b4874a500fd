/*
 * Text sent to std::cout or std::cerr gathers in a buffer until a flush, is then converted from
 * UTF-8 to UTF-16 and handed to the console. A stream gets such a buffer when its standard handle
 * proves to be a console, and its old one back on destruction.
 */
#include "console_streams_win32.h"

#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>

namespace kestrova::cli {

namespace {

// How much of text ends with a whole character: a character cut between two writes waits for
// its last bytes.
std::size_t WholeCharacters(const std::string& text) {
    // At most three continuation bytes can follow a UTF-8 lead byte. For the text E2 82,
    // continuation becomes 1 and the lead E2 asks for 3 bytes, so the result is 0 and both bytes
    // wait.
    std::size_t continuation = 0;
    while (continuation < 3 && continuation < text.size() &&
           (static_cast<unsigned char>(text[text.size() - 1 - continuation]) & 0xC0) == 0x80)
        ++continuation;
    if (continuation == text.size())
        return text.size();
    const auto lead = static_cast<unsigned char>(text[text.size() - 1 - continuation]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > continuation + 1 ? text.size() - 1 - continuation : text.size();
}

class ConsoleBuffer final : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pending_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }
    int sync() override { return WriteWholeCharacters() ? 0 : -1; }

  private:
    bool WriteWholeCharacters() {
        const int whole = static_cast<int>(WholeCharacters(pending_));
        if (whole == 0)
            return true;
        std::wstring text(static_cast<std::size_t>(::MultiByteToWideChar(
                              CP_UTF8, 0, pending_.data(), whole, nullptr, 0)),
                          L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), whole, text.data(),
                              static_cast<int>(text.size()));
        // Dropped before the write, so that a later flush does not repeat text whose write failed
        // partway.
        pending_.erase(0, static_cast<std::size_t>(whole));
        // WriteConsoleW may take less than it is given, so the loop resumes after what it took.
        // Zero units taken counts as failure; otherwise the loop would not end.
        for (std::size_t done = 0; done < text.size();) {
            DWORD wrote = 0;
            if (!::WriteConsoleW(console_, text.data() + done,
                                 static_cast<DWORD>(text.size() - done), &wrote, nullptr) ||
                wrote == 0)
                return false;
            done += wrote;
        }
        return true;
    }

    HANDLE console_;
    std::string pending_;
};

} // namespace

struct ConsoleStreams::Redirection {
    Redirection(std::ostream& stream, HANDLE console)
        : stream(stream), buffer(console), original(stream.rdbuf(&buffer)) {}
    // The flush must come first, while the stream still points at buffer; the stream outlives this
    // object and must not keep that pointer.
    ~Redirection() {
        stream.flush();
        stream.rdbuf(original);
    }

    // Declaration order matters: buffer has to be built before original's initialiser installs it
    // in the stream.
    std::ostream& stream;
    ConsoleBuffer buffer;
    std::streambuf* original;
};

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

} // namespace

ConsoleStreams::ConsoleStreams() {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (IsConsole(output))
        output_ = std::make_unique<Redirection>(std::cout, output);
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(error))
        error_ = std::make_unique<Redirection>(std::cerr, error);
}

// Defaulted here because unique_ptr needs the complete Redirection to delete it.
ConsoleStreams::~ConsoleStreams() = default;

} // namespace kestrova::cli
