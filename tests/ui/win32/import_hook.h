#pragma once

// Puts a replacement in place of a function the test program imports from a system library, for
// as long as the hook lives: every call the program makes through its import table, the window's
// code included, goes to the replacement.

#include <windows.h>

#include <string>

namespace kestrova::win32_testing {

class ImportHook {
  public:
    // Fails the test program (throws) when the program does not import the function.
    ImportHook(const std::string& library, const std::string& function, void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    // The function the program called before.
    void* Original() const { return original_; }

  private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

} // namespace kestrova::win32_testing
