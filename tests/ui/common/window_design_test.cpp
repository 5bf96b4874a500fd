/*
 * Collects the names of the controls in tab order and compares the whole list, so an extra,
 * missing or reordered tab stop fails the test.
 */
#include "window_design.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kestrova::ui {
namespace {

TEST(TabStops, GoThroughTheButtonsThenTheBoxesPassingOverTheProgressBar) {
    std::vector<std::string_view> names;
    for (const ControlDesign* control : TabStops())
        names.push_back(control->name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"Button1", "Button2", "Button3", "SpinEdit1",
                                                    "SpinEdit2"}));
}

} // namespace
} // namespace kestrova::ui
