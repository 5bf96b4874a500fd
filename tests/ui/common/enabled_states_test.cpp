/*
 * Checks which controls take input in each situation of the window. The outcome of a load is
 * mapped to a situation and that situation to enabled states, so the first test follows both steps
 * from the read status to the Generate button.
 */
#include "enabled_states.h"

#include <gtest/gtest.h>

namespace kestrova::ui {
namespace {

TEST(SituationAfterLoad, OnlyASuccessfulLoadOffersGenerate) {
    EXPECT_EQ(SituationAfterLoad(PaletteReadStatus::Ok), WindowSituation::AfterLoad);
    for (const PaletteReadStatus failure :
         {PaletteReadStatus::CannotOpen, PaletteReadStatus::InvalidSize,
          PaletteReadStatus::ReadError, PaletteReadStatus::Malformed})
        EXPECT_EQ(SituationAfterLoad(failure), WindowSituation::AfterFailedLoad);
    EXPECT_TRUE(EnabledStatesIn(WindowSituation::AfterLoad).button2);
    EXPECT_FALSE(EnabledStatesIn(WindowSituation::AfterFailedLoad).button2);
}

TEST(EnabledStates, NothingThatStartsWorkTakesInputWhileWorkRuns) {
    for (const WindowSituation busy :
         {WindowSituation::WhileLoading, WindowSituation::WhileGenerating}) {
        const EnabledStates states = EnabledStatesIn(busy);
        EXPECT_FALSE(states.button1 || states.button2 || states.button3);
    }
    // A load leaves the boxes as they were; a generation holds them too.
    EXPECT_EQ(EnabledStatesIn(WindowSituation::WhileLoading).spinEdits, std::nullopt);
    // An optional with three meanings: empty leaves the boxes alone, false disables them, true
    // enables them. Comparing with false therefore also requires that a value is set.
    EXPECT_EQ(EnabledStatesIn(WindowSituation::WhileGenerating).spinEdits, false);
}

} // namespace
} // namespace kestrova::ui
