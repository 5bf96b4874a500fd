#pragma once

// The common file dialogs, each keeping the name chosen last in it and proposing it again.

#include <windows.h>

#include <string>

class TFileDialog {
  public:
    enum class Kind { Open, Save };

    // filter: pairs of a description and its patterns, each ended by '|', as the class library
    // writes them. An empty title leaves the system's own.
    TFileDialog(Kind kind, std::string title, const std::string& filter);

    // Shows the dialog owned by owner; true when the user confirms a name, which then is FileName.
    bool Execute(HWND owner);

    // The full path exactly as chosen or typed; proposed when the dialog opens.
    std::string FileName;
    const std::string Title;
    // The filter as the system takes it: every '|' a null character.
    const std::string Filter;

  private:
    Kind kind_;
};
