/*
 * Shows the system's open or save dialog, starting from the name and filter confirmed last.
 */
#include "ui/win32/file_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

TFileDialog::TFileDialog(Kind kind, std::string_view title,
                         std::span<const kestrova::ui::FileFilter> filters)
    : Title(title), Filter([&] {
          std::string nulls;
          // Images with *.bmp becomes Images, null, *.bmp, null; the null that c_str() adds after
          // them ends the list.
          for (const kestrova::ui::FileFilter& filter : filters) {
              nulls.append(filter.description);
              nulls += '\0';
              nulls.append(filter.pattern);
              nulls += '\0';
          }
          return nulls;
      }()),
      kind_(kind) {}

bool TFileDialog::Execute(HWND owner) {
    // Room for the longest path the system takes.
    std::vector<char> name(std::max<std::size_t>(FileName.size() + 1, 32768), '\0');
    // The buffer is both the proposal and the result; its zero fill ends the copied name.
    std::copy(FileName.begin(), FileName.end(), name.begin());

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = Filter.c_str();
    // The system counts filters from 1, so FilterIndex 0 goes in as 1 and is turned back below.
    dialog.nFilterIndex = static_cast<DWORD>(FilterIndex) + 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    // No check that the file exists, no question before overwriting, no extension added.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    const BOOL chosen =
        kind_ == Kind::Open ? ::GetOpenFileNameA(&dialog) : ::GetSaveFileNameA(&dialog);
    // Cancelling and a failed call both end here, with FileName and FilterIndex unchanged.
    if (!chosen)
        return false;
    FileName = name.data();
    FilterIndex = dialog.nFilterIndex > 0 ? static_cast<int>(dialog.nFilterIndex) - 1 : 0;
    return true;
}
