#pragma once

#include <string>

namespace kestrova::cli {

std::string HelpText();
std::string VersionText();
// The complaint and a pointer to --help, two lines.
std::string UsageErrorText(const std::string& problem);

} // namespace kestrova::cli
