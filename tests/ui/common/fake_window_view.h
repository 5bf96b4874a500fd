#pragma once

// A window without a toolkit for the session's tests: it answers the dialogs from a script, keeps
// the controls' enabled states as a window would, and records what it was asked to show.

#include "window_session.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {

class FakeWindowView : public WindowView {
  public:
    // The answers the next dialogs give, in turn: a name, or nothing for Cancel. A dialog with no
    // answer left is cancelled and noted as unexpected.
    std::deque<std::optional<std::string>> answers;
    // The type the save dialogs answer with.
    SaveType saveType = SaveType::Bitmap;
    // What the calibration boxes hold.
    Calibrations calibrations{3, 3};
    // Called at each handling of the waiting messages during a generation, with the bar's position.
    std::function<void(int position)> whileDrawing;
    // Called while an error box is shown, before it is answered.
    std::function<void()> whileErrorBoxShown;

    // What the window showed, in order: "palette dialog <proposed>",
    // "image dialog <proposed> as <bitmap, png or table>",
    // "error <text> (<enabled states then>)", "quit (<enabled states then>)".
    std::vector<std::string> shown;
    // The notice shown now.
    std::string notice;
    int progress = 0;
    int progressSteps = 0;
    int imageChanges = 0;
    bool drawing = false;
    bool unexpectedDialog = false;

    // Which of Open Palette, Generate, Save As and the two boxes take input.
    std::string EnabledNow() const {
        const auto flag = [](bool on) { return on ? "on" : "off"; };
        return std::string("open ") + flag(states_.button1) + ", generate " +
               flag(states_.button2) + ", save " + flag(states_.button3) + ", dark " +
               flag(boxes_) + ", light " + flag(boxes_);
    }

    std::optional<std::string> AskPaletteName(const std::string& proposed) override {
        shown.push_back("palette dialog " + proposed);
        return Answer();
    }
    std::optional<ChosenSave> AskImageName(const std::string& proposed,
                                           SaveType proposedType) override {
        const char* const types[] = {"bitmap", "png", "table"};
        shown.push_back("image dialog " + proposed + " as " +
                        types[static_cast<int>(proposedType)]);
        const std::optional<std::string> name = Answer();
        if (!name)
            return std::nullopt;
        return ChosenSave{*name, saveType};
    }
    void Enable(const EnabledStates& states) override {
        states_ = states;
        if (states.spinEdits)
            boxes_ = *states.spinEdits;
    }
    void ShowNotice(const std::string& text) override { notice = text; }
    void ShowErrorBox(const std::string& text) override {
        shown.push_back("error " + text + " (" + EnabledNow() + ")");
        if (whileErrorBoxShown)
            whileErrorBoxShown();
    }
    Calibrations TakeCalibrations() override { return calibrations; }
    void Drawing(bool now) override { drawing = now; }
    void ImageChanged() override { ++imageChanges; }
    void ShowProgress(int position) override {
        if (position == progress + 1)
            ++progressSteps;
        progress = position;
    }
    void ProcessMessages() override {
        if (whileDrawing)
            whileDrawing(progress);
    }
    void Quit() override { shown.push_back("quit (" + EnabledNow() + ")"); }

  private:
    std::optional<std::string> Answer() {
        if (answers.empty()) {
            unexpectedDialog = true;
            return std::nullopt;
        }
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    EnabledStates states_{};
    bool boxes_ = false;
};

} // namespace kestrova::ui
