/*
 * Builds one report record as a JSON object on a single line. ordered_json keeps keys in the order
 * they are first assigned, so the assignments in ReportLine fix the layout of the line.
 */
#include "table_report.h"

#include <nlohmann/json.hpp>

namespace kestrova::cli {

namespace {

using Json = nlohmann::ordered_json;

Json Summary(const DistanceSummary& summary) {
    // A braced list whose items are all pairs starting with a string becomes an object, not an
    // array.
    return {{"mean", summary.mean}, {"p95", summary.p95}, {"max", summary.max}};
}

Json Summary(const CostSummary& summary) {
    return {{"mean", summary.mean}, {"max", summary.max}};
}

} // namespace

std::string ReportLine(const ReportSubject& subject, const TableQuality& quality,
                       const std::optional<RampCost>& ramps, const std::string& comparison) {
    Json line;
    line["palette"] = subject.palette;
    // Without a matcher the key stays and its value is null, whereas the ramp and compare keys are
    // left out when they do not apply.
    line["matcher"] = subject.matcher ? Json(std::string(MatcherName(*subject.matcher))) : Json();
    line["dark"] = subject.dark;
    line["light"] = subject.light;
    line["cells"] = quality.cells;
    line["deltaE_ok"] = Summary(quality.deltaEOk);
    line["deltaE_2000"] = Summary(quality.deltaE2000);
    line["lightness_reversals"] = quality.lightnessReversals;
    line["identity_row"] = quality.identityRow;
    if (ramps) {
        line["ramp_cells_moved"] = ramps->cellsMoved;
        line["ramp_cost_ok"] = Summary(ramps->deltaEOk);
        line["ramp_cost_2000"] = Summary(ramps->deltaE2000);
    }
    // Parsing nests the comparison as an object instead of a quoted string; text that is not valid
    // JSON makes parse throw.
    if (!comparison.empty())
        line["compare"] = Json::parse(comparison);
    // A file name is bytes, not always UTF-8, and JSON text must be.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace kestrova::cli
