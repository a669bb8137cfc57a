#pragma once
// CGemPerformanceView: the "Cut Quality" view, a form that shows the
// document's cut-quality estimate: one button per measure with its value,
// grade word and grade colour (each opens the measure's details), a status
// line with a progress bar while the estimate runs, and a red notice when
// the stone cannot be estimated.
//
// The form keeps no estimate of its own: each filling reads the document's
// estimator anew. It is filled when it starts, whenever command 32780
// reaches it (the estimator's worker posts it to the main window, and the
// frame routes it to the shown view first, so only a shown form is filled),
// and when the document refreshes its view.

#include <QProgressBar>
#include <QScrollArea>

#include <array>
#include <cstdint>

#include "app/ShellView.h"
#include "app/res/DialogTemplates.h"
#include "document/DocumentView.h"
#include "platform/WindowsColour.h"

namespace gem {

class CGemDoc;
class CTrackLookButton;
class DialogStatic;

class CGemPerformanceView : public ShellView, public DocumentView {
public:
  // The buttons' numbers in the order they are bound.
  static constexpr std::array<int, 6> kButtonIds = {kContrastRawButton,       kDarkZoneButton,
                                                    kFishEyeButton,           kLightReturnMonoButton,
                                                    kLightReturnStereoButton, kContrastButton};
  // The text colour of the result lines other than the fish eye's until
  // they are filled.
  static constexpr WindowsColour kResultLineColour = RgbColour(64, 64, 64);

  CGemPerformanceView(CGemDoc* document, QWidget* parent);
  ~CGemPerformanceView() override;

  void OnInitialUpdate() override;
  void OnActivateView(bool active) override;

  DocumentViewKind Kind() const override { return DocumentViewKind::kCutQuality; }
  void Refresh() override { OnEstimationProgress(); }

  // The result lines, the status line and the notice from the estimator.
  void FillResults();
  // The status line and the progress bar.
  void UpdateButtonStates(bool running, bool stopRequested, bool interrupted, std::int32_t progress);
  // Command 32780: fills the form and redraws it at once.
  void OnEstimationProgress();
  // Runs the "Detailed data" dialog of measure 0 to 4 with the results the
  // estimator has at this moment.
  void ShowMeasureDetails(std::int32_t measure);

  // The form's controls, for tests.
  QWidget* Form() const { return form_; }
  CTrackLookButton* Button(int id) const;
  QProgressBar* ProgressBar() const { return progress_; }
  DialogStatic* StatusLine() const;
  DialogStatic* Notice() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void DoDataExchange();
  void RegisterCommands();
  void SetUpButtons();
  void SetResultLine(int buttonId, const char* format, int measure);
  void OnFishEye();

  CGemDoc* document_;
  QScrollArea* scroller_;
  QWidget* form_;
  int templateHeight_ = 0;
  QProgressBar* progress_ = nullptr;
  std::array<CTrackLookButton*, kButtonIds.size()> buttons_{};
};

}  // namespace gem
