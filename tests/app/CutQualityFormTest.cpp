// The cut-quality form in the program, with the program's own estimator: a
// stone opened is estimated and the form shows it step by step, a stone
// that cannot be estimated shows why, a failed estimate says so, the result
// lines open their details, and command 32780 reaches the form only while
// it is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/DialogControls.h"
#include "app/DialogTemplate.h"
#include "app/FeatureInfoDialog.h"
#include "app/GemApp.h"
#include "app/GemPerformanceView.h"
#include "app/HelpPages.h"
#include "app/MainFrame.h"
#include "app/ReturnInfoDialog.h"
#include "app/TrackLookButton.h"
#include "app/WindowsColours.h"
#include "app/res/DialogTemplates.h"
#include "document/GemDocument.h"
#include "optics/IsotropicCrystal.h"
#include "platform/CLocaleText.h"
#include "platform/ProgramFolder.h"
#include "quality/EstimationWorkers.h"
#include "quality/GradeBands.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopUrlCatcher.h"
#include "tests/support/GemRecordWriter.h"

namespace gem {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

QUrl HelpUrl(const char* page) {
  return QUrl::fromLocalFile(QString::fromStdString(ProgramFolder() + "/help/" + page));
}

// What the form shows at one moment.
struct FormState {
  std::string lightReturnMono, lightReturnStereo, darkZone, fishEye;
  WindowsColour darkZoneColour = 0;
  std::string status;
  bool progressShown = false;
  int progress = -1;
  bool noticeShown = false;
  bool operator<(const FormState& o) const {
    return std::tie(lightReturnMono, darkZone, status, progressShown, progress) <
           std::tie(o.lightReturnMono, o.darkZone, o.status, o.progressShown, o.progress);
  }
};

FormState StateOf(const CGemPerformanceView& form) {
  FormState s;
  s.lightReturnMono = form.Button(kLightReturnMonoButton)->text().toStdString();
  s.lightReturnStereo = form.Button(kLightReturnStereoButton)->text().toStdString();
  s.darkZone = form.Button(kDarkZoneButton)->text().toStdString();
  s.darkZoneColour = form.Button(kDarkZoneButton)->textColour;
  s.fishEye = form.Button(kFishEyeButton)->text().toStdString();
  s.status = form.StatusLine()->Text().toStdString();
  s.progressShown = form.ProgressBar()->isVisibleTo(form.Form());
  s.progress = form.ProgressBar()->value();
  s.noticeShown = form.Notice()->isVisibleTo(form.Form());
  return s;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Runs what is queued, then the function on the first modal dialog that
// opens, and closes it.
void OnNextModal(std::function<void(QWidget*)> look) {
  QTimer::singleShot(0, [look = std::move(look)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    look(modal);
    modal->close();
  });
}

// A label's text: where it is drawn, in the form's coordinates, and the room
// the label gives it there.
struct LabelText {
  QString text;
  QRect ink;
  QRect room;
};

QString WithoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

// A result line's text stands right of its bitmap in the line's content,
// which is the line less its insets.
LabelText TextOf(const CTrackLookButton& line) {
  QRect room = line.rect().adjusted(CTrackLookButton::kInsetX, CTrackLookButton::kInsetY,
                                    -CTrackLookButton::kInsetX, -CTrackLookButton::kInsetY);
  const QImage& bitmap = line.isEnabled() ? line.NormalBitmap() : line.DisabledBitmap();
  if (!bitmap.isNull()) room.setLeft(room.left() + bitmap.width() + CTrackLookButton::kBitmapGap);
  const QString text = WithoutTrailingBlanks(line.text());
  const QSize size = line.fontMetrics().size(Qt::TextSingleLine, text);
  const QRect ink(room.left(), room.top() + (room.height() - size.height()) / 2, size.width(), size.height());
  return {line.text(), ink.translated(line.pos()), room.translated(line.pos())};
}

LabelText TextOf(const DialogStatic& label) {
  const QRect room = label.contentsRect();
  // A label one line high keeps its text on that line; a taller one wraps.
  const int flags = label.TextFlags();
  QRect ink = label.fontMetrics().boundingRect(room.adjusted(0, 0, 0, QWIDGETSIZE_MAX / 2), flags,
                                               WithoutTrailingBlanks(label.Text()));
  // One line's glyphs reach from its ascent to its descent; the leading
  // below them is only space to the next line.
  if (flags & Qt::TextSingleLine) ink.setHeight(label.fontMetrics().height());
  return {label.Text(), ink.translated(label.pos()), room.translated(label.pos())};
}

// What a control covers of the controls under it: a picture its bitmap, a
// label its text (both are transparent elsewhere), any other control all of
// itself.
QRect CoverOf(const QWidget& control) {
  if (const auto* picture = dynamic_cast<const DialogPicture*>(&control))
    return QRect(control.pos(), picture->Bitmap().size()).intersected(control.geometry());
  if (const auto* label = dynamic_cast<const DialogStatic*>(&control)) return TextOf(*label).ink;
  return control.geometry();
}

// Every shown label of the form shows its whole text: the text fits the
// label's room, the label lies inside the form, and no control stacked
// above the label covers its text.
void ExpectEveryLabelShowsItsWholeText(const QWidget& form) {
  const QObjectList stacked = form.children();  // bottom first
  for (int i = 0; i < stacked.size(); ++i) {
    const auto* control = qobject_cast<const QWidget*>(stacked[i]);
    if (!control || !control->isVisibleTo(&form)) continue;
    LabelText label;
    if (const auto* line = dynamic_cast<const CTrackLookButton*>(control)) label = TextOf(*line);
    else if (const auto* text = dynamic_cast<const DialogStatic*>(control)) label = TextOf(*text);
    else continue;
    SCOPED_TRACE(testing::Message() << "control " << DialogControlId(control) << ", \"" << label.text.toStdString()
                                    << "\" in " << QFontInfo(control->font()).family().toStdString());
    EXPECT_LE(label.ink.width(), label.room.width());
    EXPECT_LE(label.ink.height(), label.room.height());
    EXPECT_TRUE(form.rect().contains(control->geometry()));
    for (int j = i + 1; j < stacked.size(); ++j) {
      const auto* above = qobject_cast<const QWidget*>(stacked[j]);
      if (!above || !above->isVisibleTo(&form)) continue;
      EXPECT_FALSE(CoverOf(*above).intersects(label.ink)) << "under control " << DialogControlId(above);
    }
  }
}

// Every result a measure can show: never computed, and each value from 0.00
// to 2.00 (every grade band) graded and provisional.
std::vector<QualityResult> EveryResult() {
  std::vector<QualityResult> results(1);
  for (int hundredths = 0; hundredths <= 200; ++hundredths) {
    results.emplace_back().SetValue(hundredths / 100.0);
    results.emplace_back().SetProvisionalValue(hundredths / 100.0);
  }
  return results;
}

class CutQualityFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMessageSink(&messages_);
    options_ = app_test::TestStartOptions(folder_.filePath("settings.ini"), true);
    app_ = std::make_unique<CGemApp>();
    ASSERT_TRUE(app_->InitInstance({}, options_));
  }
  void TearDown() override {
    app_.reset();
    WaitForEstimationWorkers();
    InstallMessageSink(nullptr);
  }
  QString WriteFile(const char* name, const gemfile::Bytes& bytes) {
    QString path = folder_.filePath(name);
    app_test::WriteBytes(path.toStdString(), bytes);
    return path;
  }
  CGemPerformanceView* ShowForm() {
    app_->Router().Route(kCommandViewQuality);
    auto* form = dynamic_cast<CGemPerformanceView*>(app_->MainFrame()->ActiveView());
    app_test::Pump(20);
    return form;
  }
  // Lets the program run until the estimate ends, keeping every different
  // state the form showed.
  std::vector<FormState> RunEstimate(const CGemPerformanceView& form) {
    std::vector<FormState> seen;
    const DocumentEstimator* estimator = app_->GetDocument()->GetEstimator();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    auto keep = [&] {
      const FormState s = StateOf(form);
      if (seen.empty() || seen.back() < s || s < seen.back()) seen.push_back(s);
    };
    while (estimator->IsRunning() && std::chrono::steady_clock::now() < until) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      keep();
    }
    app_test::Pump(50);
    keep();
    return seen;
  }
  gemfile::Bytes StoneInMaterial(const CIsotropicCrystal& material) {
    gemfile::GemContainerWriter writer;
    writer.Add(kGemRecCrystalText, gemfile::MaterialRecord(material));
    writer.Add(kGemRecCutModelVersioned,
               app_test::VersionedCutRecord(*app_test::Brilliant(0.57, 40.75 * kDegree, 6.0)));
    return writer.Write();
  }

  QTemporaryDir folder_;
  app_test::RecordingSink messages_;
  AppStartOptions options_;
  std::unique_ptr<CGemApp> app_;
};

TEST_F(CutQualityFormTest, TheViewCanBeChosenAndShowsTheNewDocumentsEstimate) {
  EXPECT_TRUE(app_->Router().Update(kCommandViewQuality).enabled);
  CGemPerformanceView* form = ShowForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(app_->Router().Update(kCommandViewQuality).checked);
  EXPECT_EQ(app_->GetDocument()->GetActiveView(), form);
  const FormState s = StateOf(*form);
  EXPECT_EQ(s.lightReturnMono, "Light return mono:   1.00   [Very Good]");
  EXPECT_EQ(s.lightReturnStereo, "Light return stereo:  0.99   [Very Good]");
  EXPECT_EQ(s.darkZone, "Dark zone mono:    0.97   [Very Good]");
  EXPECT_EQ(s.fishEye, "Fish eye:                  1.00   [Very Good]");
  EXPECT_EQ(s.darkZoneColour, kVeryGoodColour);
  EXPECT_EQ(s.status, "Estimation complete");
  EXPECT_FALSE(s.progressShown);
  EXPECT_FALSE(s.noticeShown);
  // The contrast lines are never filled and stay disabled.
  for (int id : {kContrastRawButton, kContrastButton}) {
    EXPECT_FALSE(form->Button(id)->isEnabled()) << id;
    EXPECT_TRUE(form->Button(id)->text().endsWith("not computed")) << id;
  }
}

TEST_F(CutQualityFormTest, AStoneOpenedIsEstimatedAndTheFormGoesThroughProgressFirstValuesAndGrades) {
  CGemPerformanceView* form = ShowForm();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("stone.gem", app_test::BrilliantGemFile(0.6, 41 * kDegree, 6.5))));
  // The view was made anew for the new stone; it is still the form.
  form = dynamic_cast<CGemPerformanceView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(app_->GetDocument()->GetEstimator()->IsRunning());
  const std::vector<FormState> seen = RunEstimate(*form);
  ASSERT_GE(seen.size(), 3u);

  // Running: "Estimating" with the progress bar, the lines not computed yet.
  auto running = std::find_if(seen.begin(), seen.end(), [](const FormState& s) {
    return s.status == "Estimating" && s.progressShown && Contains(s.darkZone, "not computed");
  });
  ASSERT_NE(running, seen.end());
  EXPECT_EQ(running->darkZone, "Dark zone mono:    0.00   not computed");
  EXPECT_EQ(running->darkZoneColour, kNotComputedColour);
  EXPECT_LE(running->progress, 21);

  // As the first pass goes: values with "so far..." in their band's
  // colour, the bar further on.
  auto firstPass = std::find_if(seen.begin(), seen.end(), [](const FormState& s) {
    return s.status == "Estimating" && Contains(s.lightReturnMono, "so far...") &&
           Contains(s.lightReturnStereo, "so far...") && Contains(s.darkZone, "so far...");
  });
  ASSERT_NE(firstPass, seen.end());
  EXPECT_GT(firstPass - running, 0);
  EXPECT_TRUE(firstPass->progressShown);
  EXPECT_GT(firstPass->progress, running->progress);
  EXPECT_LE(firstPass->progress, 90);
  const double value = std::stod(firstPass->darkZone.substr(std::string("Dark zone mono:    ").size()));
  WindowsColour band;
  std::string word;
  GradeFromScore(value, band, word);
  EXPECT_NEAR(ToQColor(firstPass->darkZoneColour).hueF(), ToQColor(band).hueF(), 1e-9);

  // At the end: every line graded, "Estimation complete", no bar.
  const FormState& last = seen.back();
  EXPECT_EQ(last.status, "Estimation complete");
  EXPECT_FALSE(last.progressShown);
  EXPECT_FALSE(last.noticeShown);
  const DocumentEstimator* estimator = app_->GetDocument()->GetEstimator();
  for (auto [text, measure] :
       {std::pair{last.lightReturnMono, kLightReturnMono}, std::pair{last.lightReturnStereo, kLightReturnStereo},
        std::pair{last.darkZone, kDarkZoneMono}, std::pair{last.fishEye, kFishEye}}) {
    SCOPED_TRACE(text);
    const QualityResult r = estimator->GetResult(measure, kOverallResult);
    EXPECT_EQ(r.state, kComputed);
    EXPECT_TRUE(r.text.front() == '[' && r.text.back() == ']') << r.text;
    EXPECT_TRUE(Contains(text, r.text.c_str()));
    EXPECT_TRUE(Contains(text, FormatCLocaleString("%.2f", r.value).c_str()));
  }
  WindowsColour colour;
  std::string grade;
  GradeFromScore(estimator->GetResult(kDarkZoneMono, kOverallResult).value, colour, grade);
  EXPECT_EQ(last.darkZoneColour, colour);
}

TEST_F(CutQualityFormTest, AStoneThatIsNotAColourlessDiamondShowsTheRedNotice) {
  CGemPerformanceView* form = ShowForm();
  CIsotropicCrystal glass;
  glass.SetRefraction(kMeanWavelength, 1.5);
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("glass.gem", StoneInMaterial(glass))));
  form = dynamic_cast<CGemPerformanceView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(form, nullptr);
  app_test::Pump(30);
  const FormState s = StateOf(*form);
  EXPECT_TRUE(s.noticeShown);
  EXPECT_EQ(form->Notice()->Text().toStdString(),
            "Cannot estimate cut quality because this gem seems not to be a diamond (refractive index of the gem "
            "material does not correspond to diamond). This version can estimate cut quality only for colorless "
            "diamonds.");
  EXPECT_EQ(form->Notice()->TextColour(), QColor(255, 0, 0));
  // It covers the status line, which is empty, and there is no bar.
  EXPECT_EQ(s.status, "");
  EXPECT_FALSE(s.progressShown);
  EXPECT_TRUE(form->Notice()->geometry().contains(form->StatusLine()->geometry()));
  // The long reason wraps and the notice holds every line of it, inside the
  // form.
  const QRect lines = form->Notice()->fontMetrics().boundingRect(
      form->Notice()->contentsRect().adjusted(0, 0, 0, 1000), Qt::TextWordWrap, form->Notice()->Text());
  EXPECT_GE(form->Notice()->contentsRect().height(), lines.height());
  EXPECT_TRUE(form->Form()->rect().contains(form->Notice()->geometry()));
  EXPECT_EQ(s.darkZone, "Dark zone mono:    0.00   not computed");

  // A colourless diamond again: the notice goes.
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("diamond.gem", StoneInMaterial(CIsotropicCrystal()))));
  form = dynamic_cast<CGemPerformanceView*>(app_->MainFrame()->ActiveView());
  app_test::Pump(30);
  EXPECT_FALSE(StateOf(*form).noticeShown);
}

TEST_F(CutQualityFormTest, ProgressReachesTheFormOnlyWhileItIsTheShownView) {
  // The picture: nobody takes 32780.
  EXPECT_FALSE(app_->Router().Route(kCommandEstimateProgress));
  CGemPerformanceView* form = ShowForm();
  form->StatusLine()->SetText("stale");
  EXPECT_TRUE(app_->Router().Route(kCommandEstimateProgress));
  EXPECT_EQ(form->StatusLine()->Text(), "Estimation complete");
  // The document's refresh of its view fills the form too.
  form->StatusLine()->SetText("stale");
  app_->GetDocument()->RefreshActiveView();
  EXPECT_EQ(form->StatusLine()->Text(), "Estimation complete");
  app_->Router().Route(kCommandViewReport);
  EXPECT_FALSE(app_->Router().Route(kCommandEstimateProgress));
}

TEST_F(CutQualityFormTest, AnEstimateStoppedOnTheWaySaysSoAndHidesTheBar) {
  CGemPerformanceView* form = ShowForm();
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("stone.gem", app_test::BrilliantGemFile(0.6, 41 * kDegree, 6.5))));
  form = dynamic_cast<CGemPerformanceView*>(app_->MainFrame()->ActiveView());
  DocumentEstimator* estimator = app_->GetDocument()->GetEstimator();
  ASSERT_TRUE(estimator->IsRunning());
  estimator->StopEstimation(true);
  ASSERT_FALSE(estimator->IsRunning());
  app_->GetDocument()->RefreshActiveView();
  EXPECT_EQ(form->StatusLine()->Text(), "Estimation was interrupted by user");
  EXPECT_FALSE(form->ProgressBar()->isVisibleTo(form->Form()));
}

// An estimator whose last run failed on the way, having made the first
// pass of the light return alone.
class FailedEstimator final : public DocumentEstimator {
public:
  void SetDocument(const EstimatorSubject&) override {}
  bool StartEstimation() override { return false; }
  void StopEstimation(bool) override {}
  bool IsRunning() const override { return false; }
  int GetProgress() const override { return 100; }
  void SetProgress(int) override {}
  QualityResult GetResult(int measure, int) const override {
    QualityResult result;
    if (measure != kLightReturnMono) return result;
    result.SetProvisionalValue(0.93);
    return result;
  }
  void SetResult(int, int, const QualityResult&) override {}
  bool HasFailed() const override { return true; }
};

// A failed estimate is not shown as complete: the status line says it
// failed, the bar is hidden, and what the run made keeps its "so far...".
TEST_F(CutQualityFormTest, AFailedEstimateSaysSoRatherThanComplete) {
  app_.reset();
  options_.adjustDocumentServices = [](DocumentServices& services) {
    services.makeEstimator = [] { return std::make_shared<FailedEstimator>(); };
  };
  app_ = std::make_unique<CGemApp>();
  ASSERT_TRUE(app_->InitInstance({}, options_));
  CGemPerformanceView* form = ShowForm();
  ASSERT_NE(form, nullptr);
  app_->GetDocument()->RefreshActiveView();
  const FormState shown = StateOf(*form);
  EXPECT_EQ(shown.status, "Estimation failed");
  EXPECT_FALSE(shown.progressShown);
  EXPECT_TRUE(Contains(shown.lightReturnMono, "0.93   so far...")) << shown.lightReturnMono;
  EXPECT_TRUE(Contains(shown.darkZone, "not computed")) << shown.darkZone;
  EXPECT_GE(form->StatusLine()->contentsRect().width(),
            form->StatusLine()->fontMetrics().horizontalAdvance(form->StatusLine()->Text()));
  // Nor does the status bar say the quality was computed.
  app_->MainFrame()->OnEstimateTimer();
  EXPECT_EQ(app_->MainFrame()->EstimatePane()->text(), "Estimation failed");
}

TEST_F(CutQualityFormTest, TheStatusLineAndTheBarFollowTheEstimatorsFlags) {
  CGemPerformanceView* form = ShowForm();
  struct Case {
    const char* name;
    bool running, stop, interrupted;
    int progress;
    const char* status;
    bool bar;
  };
  const Case cases[] = {
      {"interrupted", false, false, true, 100, "Estimation was interrupted by user", false},
      {"complete", false, false, false, 100, "Estimation complete", false},
      {"idle, not complete", false, false, false, 99, "", false},
      {"stop pending", true, true, false, 40, "Estimating", false},
      {"running", true, false, false, 40, "Estimating", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->UpdateButtonStates(c.running, c.stop, c.interrupted, c.progress);
    EXPECT_EQ(form->StatusLine()->Text().toStdString(), c.status);
    // The whole text shows, however long.
    EXPECT_GE(form->StatusLine()->contentsRect().width(),
              form->StatusLine()->fontMetrics().horizontalAdvance(c.status));
    EXPECT_EQ(form->ProgressBar()->isVisibleTo(form->Form()), c.bar);
    if (c.bar) {
      EXPECT_EQ(form->ProgressBar()->minimum(), 0);
      EXPECT_EQ(form->ProgressBar()->maximum(), 100);
      EXPECT_EQ(form->ProgressBar()->value(), c.progress);
    }
  }
}

TEST_F(CutQualityFormTest, TheResultLinesOpenTheDetailsOfTheirMeasure) {
  CGemPerformanceView* form = ShowForm();
  const DocumentEstimator* estimator = app_->GetDocument()->GetEstimator();
  struct Case {
    int button;
    int measure;
    const char* title;
    bool zonality;
  };
  for (const Case& c : {Case{kLightReturnMonoButton, kLightReturnMono, "Light return (mono)", true},
                        Case{kLightReturnStereoButton, kLightReturnStereo, "Light return (stereo)", true},
                        Case{kDarkZoneButton, kDarkZoneMono, "Dark zone (mono)", false}}) {
    SCOPED_TRACE(c.title);
    bool looked = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = dynamic_cast<CReturnInfoDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      looked = true;
      EXPECT_EQ(dialog->windowTitle(), c.title);
      EXPECT_EQ(dialog->Link()->Text(), QString("Read info about\n") + c.title);
      for (int i = 0; i < CReturnInfoDialog::kShownResults; ++i) {
        const QualityResult r = estimator->GetResult(c.measure, i);
        EXPECT_EQ(dialog->Cell(i)->Text(), CReturnInfoDialog::CellText(r, i == 0)) << i;
        EXPECT_EQ(dialog->Cell(i)->TextColour(), ToQColor(r.colour)) << i;
      }
      EXPECT_EQ(FindDialogItem(*dialog, kZonalityControls[0])->isVisibleTo(dialog), c.zonality);
    });
    QTest::mouseClick(form->Button(c.button), Qt::LeftButton);
    EXPECT_TRUE(looked);
  }
  // The new document's light return: its total on one line, its parts on
  // two, each in its grade's colour.
  bool looked = false;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CReturnInfoDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    looked = true;
    EXPECT_EQ(dialog->Cell(0)->Text(), " 1.00    [Very Good]");
    EXPECT_EQ(dialog->Cell(1)->Text(), " 1.02 \n[Very Good]");
    EXPECT_EQ(dialog->Cell(0)->TextColour(), QColor(0, 143, 0));
  });
  QTest::mouseClick(form->Button(kLightReturnMonoButton), Qt::LeftButton);
  EXPECT_TRUE(looked);

  // The fish eye's line opens its own dialog.
  looked = false;
  OnNextModal([&](QWidget* modal) {
    looked = dynamic_cast<CFeatureInfoDialog*>(modal) != nullptr;
    EXPECT_EQ(modal->windowTitle(), "Fish eye");
  });
  QTest::mouseClick(form->Button(kFishEyeButton), Qt::LeftButton);
  EXPECT_TRUE(looked);
  // The disabled contrast lines open nothing.
  QTest::mouseClick(form->Button(kContrastRawButton), Qt::LeftButton);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CutQualityFormTest, ExplainBrillianceOpensItsHelpPageBesideTheProgram) {
  CGemPerformanceView* form = ShowForm();
  app_test::DesktopUrlCatcher pages;
  auto* link = DialogItem<DialogStatic>(*form->Form(), kExplainBrillianceLink);
  auto* picture = FindDialogItem(*form->Form(), kBrillianceHelpPicture);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
  // From whatever folder the program was started in.
  const QString before = QDir::currentPath();
  QDir::setCurrent(folder_.path());
  QTest::mouseClick(link, Qt::LeftButton);
  QTest::mouseClick(picture, Qt::LeftButton);
  QDir::setCurrent(before);
  EXPECT_EQ(pages.urls, (std::vector<QUrl>{HelpUrl("brilliance.htm"), HelpUrl("brilliance.htm")}));
}

// Pictures of the form for people to look at, in tests/app/screenshots of
// the build folder.
void SavePicture(QWidget& widget, const char* name) {
  QDir().mkpath("screenshots");
  widget.grab().save(QString("screenshots/") + name);
}

TEST_F(CutQualityFormTest, EveryLabelShowsEachOfItsTextsWholeInTheDefaultAndAMaximisedWindow) {
  CGemPerformanceView* form = ShowForm();
  ASSERT_NE(form, nullptr);
  // The face a desktop gives the form: Liberation Sans, or DejaVu Sans where
  // it is missing (a run of its own names it).
  const QString face = qEnvironmentVariable("GEM_TEST_DIALOG_FACE", QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(form->Form()->font()).family(), face);
  DocumentEstimator* estimator = app_->GetDocument()->GetEstimator();
  ASSERT_NE(estimator, nullptr);
  estimator->StopEstimation(true);
  // The grade texts differ in width; the longest decides.
  const std::vector<QualityResult> results = EveryResult();
  for (const QSize& window : app_test::kWindowSizes) {
    SCOPED_TRACE(testing::Message() << "window " << window.width() << " x " << window.height());
    app_->MainFrame()->resize(window);
    app_test::Pump(30);
    ExpectEveryLabelShowsItsWholeText(*form->Form());
    for (const QualityResult& result : results) {
      for (int measure : {kLightReturnMono, kLightReturnStereo, kDarkZoneMono, kFishEye})
        estimator->SetResult(measure, kOverallResult, result);
      form->FillResults();
      ExpectEveryLabelShowsItsWholeText(*form->Form());
      if (HasFailure()) return;
    }
    // The status line with each of its texts, beside the bar while it runs.
    for (bool running : {false, true})
      for (bool interrupted : {false, true}) {
        form->UpdateButtonStates(running, false, interrupted, 100);
        ExpectEveryLabelShowsItsWholeText(*form->Form());
      }
    // For people to look at: the widest grade on every line, while the
    // estimate runs.
    QualityResult widest;
    widest.SetValue(0.92);
    for (int measure : {kLightReturnMono, kLightReturnStereo, kDarkZoneMono, kFishEye})
      estimator->SetResult(measure, kOverallResult, widest);
    form->FillResults();
    form->UpdateButtonStates(true, false, false, 40);
    SavePicture(*app_->MainFrame(),
                window.width() > 1000 ? "cut-quality-labels-maximised.png" : "cut-quality-labels-default.png");
  }
  // The notice with the longest reason.
  CIsotropicCrystal glass;
  glass.SetRefraction(kMeanWavelength, 1.5);
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("glass.gem", StoneInMaterial(glass))));
  form = dynamic_cast<CGemPerformanceView*>(app_->MainFrame()->ActiveView());
  for (const QSize& window : app_test::kWindowSizes) {
    app_->MainFrame()->resize(window);
    app_test::Pump(30);
    ASSERT_TRUE(form->Notice()->isVisibleTo(form->Form()));
    ExpectEveryLabelShowsItsWholeText(*form->Form());
  }
}

TEST_F(CutQualityFormTest, TheFormStandsInTheMiddleOfALargeViewAndScrollsInASmallOne) {
  CGemPerformanceView* form = ShowForm();
  app_->MainFrame()->resize(900, 760);
  app_test::Pump(30);
  SavePicture(*app_->MainFrame(), "cut-quality-large-window.png");
  ASSERT_GT(form->width(), form->Form()->width());
  ASSERT_GT(form->height(), form->Form()->height());
  const QRect placed(form->Form()->mapTo(form, QPoint(0, 0)), form->Form()->size());
  EXPECT_NEAR(placed.left(), form->width() - 1 - placed.right(), 1);
  EXPECT_NEAR(placed.top(), form->height() - 1 - placed.bottom(), 1);

  // A view narrower and lower than the form shows its top left, and scrolls.
  app_->MainFrame()->resize(200, 200);
  app_test::Pump(30);
  ASSERT_LT(form->width(), form->Form()->width());
  EXPECT_EQ(form->Form()->mapTo(form, QPoint(0, 0)), QPoint(0, 0));
}

TEST_F(CutQualityFormTest, TheFormIsDrawnOnTheFaceColourWithItsPicturesAndLines) {
  CGemPerformanceView* form = ShowForm();
  app_->MainFrame()->resize(CMainFrame::kDefaultWidth, CMainFrame::kDefaultHeight);
  app_test::Pump(30);
  SavePicture(*app_->MainFrame(), "cut-quality-new-document.png");
  const QImage page = form->Form()->grab().toImage();
  const QColor face = SystemColourOf(*form, SystemColour::kButtonFace);
  // The form fits the default window.
  EXPECT_LE(form->Form()->width(), form->width());
  EXPECT_LE(form->Form()->height(), form->height());
  // No picture keeps the grey of its bitmap; the page is the face colour
  // where nothing is drawn.
  int pictures = 0;
  for (const QWidget* control : form->Form()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const auto* picture = dynamic_cast<const DialogPicture*>(control);
    if (!picture) continue;
    ++pictures;
    EXPECT_FALSE(picture->Bitmap().isNull());
    for (int y = 0; y < picture->Bitmap().height(); ++y)
      for (int x = 0; x < picture->Bitmap().width(); ++x)
        ASSERT_NE(picture->Bitmap().pixelColor(x, y), QColor(192, 192, 192)) << DialogControlId(picture);
  }
  EXPECT_EQ(pictures, 17);
  EXPECT_EQ(page.pixelColor(page.width() - 2, page.height() / 2), face);
  // A result line shows its bitmap left of its text.
  CTrackLookButton* mono = form->Button(kLightReturnMonoButton);
  const QImage line = mono->grab().toImage();
  const QImage bitmap = mono->NormalBitmap();
  const int top =
      CTrackLookButton::kInsetY + (mono->height() - 2 * CTrackLookButton::kInsetY - bitmap.height()) / 2;
  EXPECT_EQ(line.copy(CTrackLookButton::kInsetX, top, bitmap.width(), bitmap.height()), bitmap);

  CIsotropicCrystal glass;
  glass.SetRefraction(kMeanWavelength, 1.5);
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("glass.gem", StoneInMaterial(glass))));
  app_test::Pump(30);
  SavePicture(*app_->MainFrame(), "cut-quality-not-a-diamond.png");
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("stone.gem", app_test::BrilliantGemFile(0.6, 41 * kDegree, 6.5))));
  form = dynamic_cast<CGemPerformanceView*>(app_->MainFrame()->ActiveView());
  const DocumentEstimator* estimator = app_->GetDocument()->GetEstimator();
  bool savedFirst = false;
  while (estimator->IsRunning()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!savedFirst && form->Button(kLightReturnMonoButton)->text().contains("so far...")) {
      SavePicture(*app_->MainFrame(), "cut-quality-first-pass.png");
      savedFirst = true;
    }
  }
  app_test::Pump(50);
  SavePicture(*app_->MainFrame(), "cut-quality-graded.png");
}

}  // namespace
}  // namespace gem
