#pragma once

// The application's title, formed once from the path of the program's executable file. Every
// message box carries it as its caption.

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::ui {

// What ends a folder in an executable's path: on Windows both the backslash and the slash, here
// the slash alone (a backslash is an ordinary character in a file name).
#ifdef _WIN32
inline constexpr std::u16string_view PathSeparators = u"\\/";
#else
inline constexpr std::u16string_view PathSeparators = u"/";
#endif

// Lower-cases text with the platform's own case tables.
using LowerCaseFunction = std::function<std::u16string(std::u16string_view)>;

// Everything up to and including the last separator is dropped, the name is cut at its first full
// stop, and everything after its first character (a whole one, even when it takes two UTF-16
// units) is put in lower case.
std::u16string ApplicationTitleFromPath(std::u16string_view executablePath,
                                        std::u16string_view separators,
                                        const LowerCaseFunction& toLower);

} // namespace kestrova::ui
