#pragma once

#include <string>

namespace kestrova {

// The system's own words for a Windows error code, as FormatMessage gives them.
std::string SystemText(unsigned long error);

} // namespace kestrova
