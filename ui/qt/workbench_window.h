#pragma once

// The shading workbench: a second, non-modal window with every choice of the command line and the
// image, table, heat map and land preview they make, redrawn on every change. What it does is the
// session's (ui/common/workbench_session.h); this draws it with Qt and runs the engine's work on a
// thread of its own.

#include "ui/qt/cell_view.h"
#include "ui/qt/spin_edit.h"
#include "workbench_session.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova::ui {
class WorkbenchWorker;
}

class TWorkbench : public QWidget, private kestrova::ui::WorkbenchView {
    Q_OBJECT

  public:
    explicit TWorkbench(QWidget* parent = nullptr);
    ~TWorkbench() override;

    kestrova::ui::WorkbenchSession Session;

    TSpinEdit* DarkEdit;
    TSpinEdit* LightEdit;
    QComboBox* ModelBox;
    QDoubleSpinBox* HueShiftBox;
    QPushButton* FadeButton;
    QPushButton* NoFadeButton;
    QCheckBox* TableBox;
    QComboBox* MatcherBox;
    QComboBox* LayoutBox;
    QComboBox* BlendModeBox;
    QComboBox* BlendSpaceBox;
    QComboBox* FormatBox;
    std::array<QLineEdit*, kestrova::ui::AllWorkbenchLists.size()> ListEdits;
    std::array<QLabel*, kestrova::ui::AllWorkbenchLists.size()> ListProblems;
    TCellView* ImageView;
    TCellView* TableView;
    TCellView* HeatMapView;
    TCellView* PreviewView;
    QLabel* HeatScale;
    QLabel* NoPaletteLabel;
    QPushButton* OpenPaletteButton;
    QLabel* ClosenessLabel;
    QLabel* StatusLabel;
    QPushButton* SaveImageButton;
    QPushButton* SaveTableButton;
    QPushButton* SavePreviewButton;
    QPushButton* SaveReportButton;
    QPushButton* CopyButton;

    // The job handed to the worker last, for the benchmark that times the engine alone on it.
    const std::shared_ptr<const kestrova::ui::WorkbenchJob>& LastJob() const { return lastJob_; }

    // The calibration boxes show a change made in the main window.
    void CalibrationsChanged(const kestrova::ui::Calibrations& calibrations);

  signals:
    // A result was shown in the views.
    void ResultShown();
    // The user changed a calibration here.
    void CalibrationsEdited(int dark, int light);
    void OpenPaletteClicked();

  private:
    void ShowCalibrations(const kestrova::ui::Calibrations& calibrations) override;
    void Enable(const kestrova::ui::WorkbenchStates& states) override;
    void ShowListProblem(kestrova::ui::WorkbenchList list, const std::string& text) override;
    void ShowNoPalette(const std::string& text) override;
    void Start(std::shared_ptr<const kestrova::ui::WorkbenchJob> job) override;
    void ShowResult() override;
    void ShowCloseness(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    std::optional<std::string> AskSaveName(kestrova::ui::WorkbenchSave save,
                                           const std::string& proposed) override;
    void ShowErrorBox(const std::string& text) override;
    void PutOnClipboard(const std::string& text) override;

    void CalibrationsTyped();
    void ChooseFade();

    std::shared_ptr<kestrova::ui::WorkbenchWorker> worker_;
    std::shared_ptr<const kestrova::ui::WorkbenchJob> lastJob_;
    bool showingCalibrations_ = false;
};
