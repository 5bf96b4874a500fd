#pragma once

#include "tables/ramp_cost.h"
#include "tables/shade_table.h"
#include "tables/table_quality.h"

#include <optional>
#include <string>

namespace kestrova::cli {

// What a report line is about: the palette as named on the command line, the matcher of its
// table (nothing for the image) and the two calibrations.
struct ReportSubject {
    std::string palette;
    std::optional<Matcher> matcher;
    int dark = 0;
    int light = 0;
};

// One JSON object and a line end. Bytes of the palette's name that are not UTF-8 show as U+FFFD.
// With ramps kept apart, what that cost; with --compare, its JSON object (ComparisonJson).
std::string ReportLine(const ReportSubject& subject, const TableQuality& quality,
                       const std::optional<RampCost>& ramps, const std::string& comparison = {});

} // namespace kestrova::cli
