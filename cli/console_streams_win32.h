#pragma once

#include <memory>

namespace kestrova::cli {

// While it lives, standard output and standard error, where either is a console, show the
// program's UTF-8 text through the console's UTF-16 calls: names appear as typed, whatever the
// console's code page. A pipe or a file keeps getting the UTF-8 bytes unchanged.
class ConsoleStreams {
  public:
    ConsoleStreams();
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;
    ~ConsoleStreams();

  private:
    struct Redirection;
    std::unique_ptr<Redirection> output_;
    std::unique_ptr<Redirection> error_;
};

} // namespace kestrova::cli
