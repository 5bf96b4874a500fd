#include "file_dialogs.h"

namespace kestrova::ui {

std::string AppendBitmapExtension(std::string_view fileName) {
    std::string name(fileName);
    name += ".bmp";
    return name;
}

} // namespace kestrova::ui
