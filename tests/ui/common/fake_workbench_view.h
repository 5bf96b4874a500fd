#pragma once

// A workbench without a toolkit for the session's tests: it keeps the jobs it is asked to start
// until a test runs them, answers the save dialogs from a script, and records what it shows.

#include "workbench_session.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {

class FakeWorkbenchView : public WorkbenchView {
  public:
    // The names the next save dialogs answer with, in turn; nothing for Cancel.
    std::deque<std::optional<std::string>> answers;

    std::vector<std::shared_ptr<const WorkbenchJob>> started;
    WorkbenchStates states;
    Calibrations calibrations{};
    std::map<WorkbenchList, std::string> listProblems;
    std::string noPalette;
    std::string closeness;
    std::string status;
    std::string clipboard;
    std::vector<std::string> errors;
    // "image save <proposed>", ...
    std::vector<std::string> dialogs;
    int results = 0;

    // Runs the newest job started and hands its result back, as the window's thread would.
    bool FinishNewest(WorkbenchSession& session) {
        const std::shared_ptr<const WorkbenchJob> job = started.back();
        return session.Finished(job->number, RunWorkbenchJob(*job));
    }

    void ShowCalibrations(const Calibrations& shown) override { calibrations = shown; }
    void Enable(const WorkbenchStates& shown) override { states = shown; }
    void ShowListProblem(WorkbenchList list, const std::string& text) override {
        listProblems[list] = text;
    }
    void ShowNoPalette(const std::string& text) override { noPalette = text; }
    void Start(std::shared_ptr<const WorkbenchJob> job) override { started.push_back(job); }
    void ShowResult() override { ++results; }
    void ShowCloseness(const std::string& text) override { closeness = text; }
    void ShowStatus(const std::string& text) override { status = text; }
    std::optional<std::string> AskSaveName(WorkbenchSave save,
                                           const std::string& proposed) override {
        const char* const names[] = {"image", "table", "preview", "report"};
        dialogs.push_back(std::string(names[static_cast<int>(save)]) + " save " + proposed);
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowErrorBox(const std::string& text) override { errors.push_back(text); }
    void PutOnClipboard(const std::string& text) override { clipboard = text; }
};

} // namespace kestrova::ui
