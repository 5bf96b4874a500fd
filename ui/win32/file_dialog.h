#pragma once

// The common file dialogs, each keeping the name chosen last in it and proposing it again.

#include "file_dialogs.h"

#include <windows.h>

#include <span>

#include <string>

class TFileDialog {
  public:
    enum class Kind { Open, Save };

    // An empty title leaves the system's own; the first filter is selected at first.
    TFileDialog(Kind kind, std::string_view title,
                std::span<const kestrova::ui::FileFilter> filters);

    // Shows the dialog owned by owner; true when the user confirms a name, which then is FileName.
    bool Execute(HWND owner);

    // The full path exactly as chosen or typed; proposed when the dialog opens.
    std::string FileName;
    // The filter chosen, from 0; selected when the dialog opens.
    int FilterIndex = 0;
    const std::string Title;
    // The filters as the system takes them: description and pattern, each ended by a null.
    const std::string Filter;

  private:
    Kind kind_;
};
