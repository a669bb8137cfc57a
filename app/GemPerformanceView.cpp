#include "app/GemPerformanceView.h"

#include <QResizeEvent>

#include <algorithm>
#include <QTimer>

#include "app/BitmapColours.h"
#include "app/CommandIds.h"
#include "app/DialogControls.h"
#include "app/DialogTemplate.h"
#include "app/FeatureInfoDialog.h"
#include "app/HelpPages.h"
#include "app/QtText.h"
#include "app/ReturnInfoDialog.h"
#include "app/TrackLookButton.h"
#include "app/WindowsColours.h"
#include "app/res/DialogTemplates.h"
#include "document/GemDocument.h"
#include "platform/CLocaleText.h"
#include "platform/StringTable.h"
#include "platform/strings/CutQualityStringIds.h"

namespace gem {
namespace {

// The result lines; the blanks inside them are part of the formats.
constexpr char kDarkZoneLine[] = "Dark zone mono:    %.2f   %s";
constexpr char kLightReturnMonoLine[] = "Light return mono:   %.2f   %s";
constexpr char kLightReturnStereoLine[] = "Light return stereo:  %.2f   %s";
constexpr char kFishEyeLine[] = "Fish eye:                  %.2f   %s";

constexpr char kInterruptedText[] = "Estimation was interrupted by user";
constexpr char kCompleteText[] = "Estimation complete";
constexpr char kEstimatingText[] = "Estimating";
constexpr int kComplete = 100;

// The buttons' bitmaps (normal, under the mouse) in the order they are set
// up.
struct ButtonSetUp {
  int id;
  std::uint16_t normal;
  std::uint16_t hover;
};
constexpr ButtonSetUp kButtonSetUps[] = {
    {kFishEyeButton, 144, 145},         {kDarkZoneButton, 158, 146},          {kContrastRawButton, 154, 190},
    {kLightReturnMonoButton, 175, 151}, {kLightReturnStereoButton, 174, 152}, {kContrastButton, 154, 190},
};

// The notice is red; every other text keeps the near black of static texts
// (DialogControls.h).
const QColor kNoticeColour(255, 0, 0);

// The notice: string 62009 with the document's reason in place of its %s.
QString NoticeText(const std::string& reason) {
  QString text = ResourceText(kCannotEstimateText);
  const qsizetype at = text.indexOf(QStringLiteral("%s"));
  if (at >= 0) text.replace(at, 2, QString::fromStdString(reason));
  return text;
}

}  // namespace

CGemPerformanceView::CGemPerformanceView(CGemDoc* document, QWidget* parent)
    : ShellView(kCommandViewQuality, parent),
      document_(document),
      scroller_(new QScrollArea(this)),
      form_(new QWidget) {
  // A form larger than the view scrolls in it; a smaller one is centred.
  BuildFromTemplate(*form_, kCutQualityFormTemplate);
  templateHeight_ = form_->height();
  form_->setAutoFillBackground(true);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setBackgroundRole(QPalette::Window);
  scroller_->setWidget(form_);
  // In a view larger than the form, the form stands in its middle.
  scroller_->setAlignment(Qt::AlignCenter);
  DoDataExchange();
  if (DialogStatic* notice = Notice()) {
    notice->SetTextColour(kNoticeColour);
    // It covers the status line and the progress bar when shown.
    notice->raise();
  }
  for (int id : {kExplainBrillianceLink, kBrillianceHelpPicture})
    if (QWidget* link = FindDialogItem(*form_, id)) link->setCursor(Qt::PointingHandCursor);
  if (auto* link = DialogItem<DialogStatic>(*form_, kExplainBrillianceLink))
    link->SetClicked([this] { OnCommand(kExplainBrillianceLink); });
  if (auto* picture = DialogItem<DialogPicture>(*form_, kBrillianceHelpPicture))
    picture->SetClicked([this] { OnCommand(kBrillianceHelpPicture); });
  RegisterCommands();
}

CGemPerformanceView::~CGemPerformanceView() {
  if (document_ && document_->GetActiveView() == this) document_->SetActiveView(nullptr);
}

void CGemPerformanceView::resizeEvent(QResizeEvent* event) {
  ShellView::resizeEvent(event);
  scroller_->setGeometry(rect());
}

void CGemPerformanceView::DoDataExchange() {
  progress_ = DialogItem<QProgressBar>(*form_, kProgressBar);
  for (std::size_t i = 0; i < kButtonIds.size(); ++i) {
    buttons_[i] = DialogItem<CTrackLookButton>(*form_, kButtonIds[i]);
    // A click is the button's command to the form.
    if (buttons_[i] && buttons_[i]->isEnabled()) {
      const int id = kButtonIds[i];
      connect(buttons_[i], &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
  }
}

void CGemPerformanceView::RegisterCommands() {
  On(kLightReturnMonoButton, [this](int) { ShowMeasureDetails(kLightReturnMono); });
  On(kLightReturnStereoButton, [this](int) { ShowMeasureDetails(kLightReturnStereo); });
  On(kDarkZoneButton, [this](int) { ShowMeasureDetails(kDarkZoneMono); });
  On(kFishEyeButton, [this](int) { OnFishEye(); });
  On(kExplainBrillianceLink, [](int) { OpenHelpPage(static_cast<std::uint32_t>(kBrilliancePageText)); });
  On(kBrillianceHelpPicture, [](int) { OpenHelpPage(static_cast<std::uint32_t>(kBrilliancePageText)); });
  On(kCommandEstimateProgress, [this](int) { OnEstimationProgress(); });
}

CTrackLookButton* CGemPerformanceView::Button(int id) const {
  for (std::size_t i = 0; i < kButtonIds.size(); ++i)
    if (kButtonIds[i] == id) return buttons_[i];
  return nullptr;
}

DialogStatic* CGemPerformanceView::StatusLine() const {
  return DialogItem<DialogStatic>(*form_, kEstimateStatusLine);
}

DialogStatic* CGemPerformanceView::Notice() const {
  return DialogItem<DialogStatic>(*form_, kCannotEstimateNotice);
}

void CGemPerformanceView::OnInitialUpdate() {
  SetUpButtons();
  // Every picture of the form's first group on the face colour.
  RecolourDlgItemBitmap(*form_, kFormTitle, kBitmapKeyColour,
                        SystemWindowsColour(*this, SystemColour::kButtonFace));
  // The form fills itself once it is in place, as the estimator's posts
  // fill it later.
  QTimer::singleShot(0, this, [this] { OnCommand(kCommandEstimateProgress); });
}

void CGemPerformanceView::SetUpButtons() {
  for (const ButtonSetUp& setUp : kButtonSetUps) {
    CTrackLookButton* button = Button(setUp.id);
    if (!button) continue;
    button->SetBitmaps(setUp.normal, setUp.hover, 0);
    button->SetLayout(CTrackLookButton::kBitmapLeft);
    // The fish eye keeps the colour it was made with.
    if (setUp.id != kFishEyeButton) button->textColour = kResultLineColour;
    button->update();
  }
}

void CGemPerformanceView::OnActivateView(bool active) {
  if (active && document_) document_->SetActiveView(this);
}

void CGemPerformanceView::OnEstimationProgress() {
  FillResults();
  form_->repaint();
}

void CGemPerformanceView::SetResultLine(int buttonId, const char* format, int measure) {
  CTrackLookButton* button = Button(buttonId);
  if (!button) return;
  const DocumentEstimator* estimator = document_ ? document_->GetEstimator() : nullptr;
  const QualityResult result = estimator ? estimator->GetResult(measure, kOverallResult) : QualityResult{};
  button->SetText(QString::fromStdString(FormatCLocaleString(format, result.value, result.text.c_str())));
  button->textColour = result.colour;
  button->update();
}

void CGemPerformanceView::FillResults() {
  SetResultLine(kDarkZoneButton, kDarkZoneLine, kDarkZoneMono);
  SetResultLine(kLightReturnMonoButton, kLightReturnMonoLine, kLightReturnMono);
  SetResultLine(kLightReturnStereoButton, kLightReturnStereoLine, kLightReturnStereo);
  SetResultLine(kFishEyeButton, kFishEyeLine, kFishEye);
  const DocumentEstimator* estimator = document_ ? document_->GetEstimator() : nullptr;
  if (estimator)
    UpdateButtonStates(estimator->IsRunning(), estimator->IsStopRequested(), estimator->WasInterrupted(),
                       estimator->GetProgress());
  else UpdateButtonStates(false, false, false, 0);
  if (estimator && !estimator->IsRunning() && estimator->HasFailed())
    if (DialogStatic* status = StatusLine()) status->SetText(QString::fromLatin1(kEstimationFailedText));
  if (DialogStatic* notice = Notice()) {
    const bool possible = !document_ || document_->IsEstimatePossible();
    if (!possible) notice->SetText(NoticeText(document_->ReasonNoEstimate()));
    notice->setVisible(!possible);
    // A long reason lengthens the notice: the form grows to hold it.
    form_->setFixedHeight(std::max(templateHeight_, notice->geometry().bottom() + 1));
  }
}

void CGemPerformanceView::UpdateButtonStates(bool running, bool stopRequested, bool interrupted,
                                             std::int32_t progress) {
  DialogStatic* status = StatusLine();
  if (!running) {
    if (status) {
      const char* text = interrupted ? kInterruptedText : progress == kComplete ? kCompleteText : "";
      status->SetText(QString::fromLatin1(text));
    }
    if (progress_) progress_->hide();
    return;
  }
  if (status) {
    status->show();
    status->SetText(QString::fromLatin1(kEstimatingText));
  }
  if (!progress_) return;
  if (stopRequested) {
    progress_->hide();
    return;
  }
  progress_->setRange(0, kComplete);
  progress_->setValue(progress);
  progress_->show();
}

void CGemPerformanceView::ShowMeasureDetails(std::int32_t measure) {
  // The results as they are now; the dialog does not follow the estimate.
  QualityMeasure results;
  const DocumentEstimator* estimator = document_ ? document_->GetEstimator() : nullptr;
  for (int r = 0; r < kQualityResultCount && estimator; ++r)
    results.results[static_cast<std::size_t>(r)] = estimator->GetResult(measure, r);
  // Owned by the main window, the dialog opens over it.
  CReturnInfoDialog dialog(window());
  dialog.SetMeasure(measure, &results);
  dialog.exec();
}

void CGemPerformanceView::OnFishEye() {
  CFeatureInfoDialog dialog(window());
  dialog.exec();
}

}  // namespace gem
