// The cut-quality form in the program, with the program's own estimator: a
// stone opened is estimated and the form shows it step by step, a stone
// that cannot be estimated shows why, the result lines open their details,
// and command 32780 reaches the form only while it is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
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
