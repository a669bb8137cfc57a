#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandIds.h"
#include "app/IniSettings.h"
#include "app/HostServices.h"
#include "app/MainFrame.h"
#include "app/PictureHdrSwitch.h"
#include "app/RecentFileList.h"
#include "app/res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"

namespace gem {
namespace {

using app_test::Pump;

// A view that says which command made it and keeps a log of its life.
class TestView : public ShellView {
public:
  // The log is held by reference and shared by all the views of a test, so the order of its
  // entries is the order of events across views. It has to outlive each view, since the destructor
  // writes to it too.
  TestView(int command, QWidget* parent, std::vector<std::string>& log) : ShellView(command, parent), log_(log) {
    log_.push_back("made " + std::to_string(command));
  }
  // ViewCommand() can still be asked here, because the ShellView part is destroyed only after this
  // body has run.
  ~TestView() override { log_.push_back("gone " + std::to_string(ViewCommand())); }
  void OnInitialUpdate() override { log_.push_back("initial " + std::to_string(ViewCommand())); }

private:
  std::vector<std::string>& log_;
};

// A picture view with the HDR switch's flags.
class HdrTestView : public TestView, public PictureHdrSwitch {
public:
  using TestView::TestView;
  bool IsHdrUsable() const override { return usable; }
  bool IsHdrDisabled() const override { return disabled; }
  void SetHdrDisabled(bool d) override { disabled = d; }
  int TraceMode() const override { return traceMode; }
  // The argument is ignored: the mode follows from the two flags alone. A usable view that is not
  // disabled gets 4, any other gets 0. The mode changes only when this is called, not when a flag
  // is set.
  void SelectRenderMode(bool) override { traceMode = usable && !disabled ? 4 : 0; }
  // Nothing is redrawn. The flags are kept in the order of the calls, so a test can tell both how
  // often the picture was invalidated and why.
  void InvalidatePicture(std::uint32_t flags) override { invalidated.push_back(flags); }

  bool usable = false;
  // Starts out disabled, which agrees with usable being false; the factory sets both flags
  // together to keep them opposite in a new view.
  bool disabled = true;
  int traceMode = 0;
  std::vector<std::uint32_t> invalidated;
};

// Makes the views the frame asks for: one with the HDR switch for the picture command, a plain
// logging one for the others. Its two public settings let a test steer what the next call to
// MakeView does; views made earlier are not touched.
class TestViews : public ViewFactory {
public:
  explicit TestViews(std::vector<std::string>& log) : log_(log) {}
  // A range check, so it relies on the view commands being numbered without gaps. It does not look
  // at failing: a view can be announced as possible here and still come back null from MakeView,
  // which is the case the failing-view test needs.
  bool CanMakeView(int id) const override { return id >= kCommandViewPicture && id <= kCommandViewQuality; }
  ShellView* MakeView(int id, QWidget* parent) override {
    if (id == failing) return nullptr;
    if (id == kCommandViewPicture) {
      auto* view = new HdrTestView(id, parent, log_);
      // The flag is copied when the view is made. A test that changes pictureHdrUsable has to
      // switch to another view and back before the frame shows a picture view with the new value.
      view->usable = pictureHdrUsable;
      view->disabled = !pictureHdrUsable;
      return view;
    }
    return new TestView(id, parent, log_);
  }
  // The command whose view cannot be made; 0 is no view's command, so by default nothing fails.
  int failing = 0;
  bool pictureHdrUsable = false;

private:
  std::vector<std::string>& log_;
};

// A document stand-in that takes the lighting commands and records what
// reaches it.
struct RecordingTarget : CommandMap {
  // The handlers capture this, so the object must stay where it was built; the fixture holds it as
  // a plain member and gives the router its address.
  RecordingTarget() {
    On(kCommandLightingFirst, kCommandLightingLast, [this](int id) { received.push_back(id); });
    // At most one lighting is checked, the one in checkedLighting. The two HDR lightings are
    // disabled whatever is checked, which gives the tests known disabled items to try.
    OnUpdate(kCommandLightingFirst, kCommandLightingLast, [this](int id, CommandState& s) {
      s.checked = id == checkedLighting;
      s.enabled = id != kCommandLightingHdrDefault && id != kCommandLightingHdrDisco;
    });
    // The thread is noted along with the command, so a test can tell where the handler ran and not
    // just that it ran.
    On(kCommandEstimateProgress, [this](int id) {
      received.push_back(id);
      threads.push_back(std::this_thread::get_id());
    });
    On(kCommandHelpTopics, [this](int id) { received.push_back(id); });
  }
  // Every command carried out here, in order of arrival and with repeats; asking for a command's
  // state adds nothing.
  std::vector<int> received;
  std::vector<std::thread::id> threads;
  int checkedLighting = kCommandLightingOffice;
};

// The order of the members matters: views_ is built from log_, and frame_ comes last because it
// uses the router, the factory and, through its views, the log.
class MainFrameTest : public ::testing::Test {
protected:
  // The settings live in a temporary folder, so what a test stores, such as the HDR switch,
  // neither reaches the user's settings nor the next test. No view is made here; tests that need
  // one call CreateFirstView.
  void SetUp() override {
    settings_ = std::make_unique<IniSettings>(folder_.filePath("settings.ini"));
    InstallSettings(settings_.get());
    router_.SetTarget(CommandRouter::kDocumentSlot, &document_);
    frame_ = std::make_unique<CMainFrame>(router_);
    frame_->SetViewFactory(&views_);
    frame_->SetViewActivated(
        [this](ShellView* view) { log_.push_back("active " + std::to_string(view->ViewCommand())); });
  }
  void TearDown() override {
    // The frame goes while the settings are still installed and the log still exists, since
    // destroyed views write their "gone" entry. Only then are the settings withdrawn, before the
    // fixture deletes the object behind them.
    frame_.reset();
    InstallSettings(nullptr);
  }
  // The text of each action of a menu; "-" for a separator.
  static std::vector<std::string> Texts(const QMenu* menu) {
    // The texts are compared raw: a single ampersand marks the mnemonic and a doubled one stands
    // for a shown ampersand.
    std::vector<std::string> texts;
    for (const QAction* action : menu->actions())
      texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
  }

  QTemporaryDir folder_;
  std::unique_ptr<IniSettings> settings_;
  std::vector<std::string> log_;
  TestViews views_{log_};
  RecordingTarget document_;
  CommandRouter router_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameTest, TheMenuBarHoldsTheProgramsMenusAndNoSaveCommand) {
  std::vector<std::string> titles;
  QMenu* file = nullptr;
  for (QAction* action : frame_->menuBar()->actions()) {
    titles.push_back(action->text().toStdString());
    // Keeps the first menu only, which the titles checked below show to be the File menu.
    if (!file) file = action->menu();
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&View", "&Options", "&Help"}));
  EXPECT_EQ(Texts(file), (std::vector<std::string>{"&Open...", "-", "Recent File", "-", "E&xit"}));
  EXPECT_EQ(Texts(frame_->menuBar()->actions()[1]->menu()),
            (std::vector<std::string>{"Gem picture", "Cut Quality", "General information"}));
  EXPECT_EQ(Texts(frame_->menuBar()->actions()[3]->menu()),
            (std::vector<std::string>{"&Help Topics", "-", "&About Travenmoor..."}));
  // Each item carries its command, prompt and tooltip.
  QAction* open = frame_->Actions().Action(kCommandFileOpen);
  EXPECT_EQ(CommandActions::CommandOf(open), kCommandFileOpen);
  EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
  // Exit: the desktop's key for quitting, and Ctrl+Q where the desktop
  // (as the offscreen one) has none.
  const QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
  EXPECT_EQ(frame_->Actions().Action(kCommandAppExit)->shortcuts(),
            quitKeys.isEmpty() ? QList<QKeySequence>{QKeySequence("Ctrl+Q")} : quitKeys);
  EXPECT_TRUE(frame_->Actions().Action(kCommandAppExit)->shortcuts().contains(QKeySequence("Ctrl+Q")));
  EXPECT_EQ(open->statusTip(), "Open an existing document");
  EXPECT_EQ(open->toolTip(), "Open");
  EXPECT_EQ(frame_->Actions().Action(kCommandLightingMenu)->toolTip(),
            "Select different lighting for picture simulation");
  // Gem files are only read: no action saves, and no shortcut is Ctrl+S.
  for (QAction* action : frame_->findChildren<QAction*>()) {
    EXPECT_NE(action->shortcut(), QKeySequence(QKeySequence::Save)) << action->text().toStdString();
    EXPECT_NE(CommandActions::CommandOf(action), kCommandFileSave);
  }
  EXPECT_EQ(frame_->Actions().Action(kCommandFileSaveAs), nullptr);
}

TEST_F(MainFrameTest, ToolbarsCarryTheirButtonsAndFitSideBySideInTheDefaultWindow) {
  auto commands = [](const QToolBar* toolbar) {
    std::vector<int> ids;
    for (const QAction* action : toolbar->actions()) ids.push_back(CommandActions::CommandOf(action));
    return ids;
  };
  // The zeros are separators, which carry no command.
  EXPECT_EQ(commands(frame_->MainToolbar()), (std::vector<int>{57601, 0, 32771, 32773, 32772}));
  EXPECT_EQ(commands(frame_->PictureToolbar()), (std::vector<int>{32801, 32805, 32817, 0, 32828, 32778, 32779}));
  EXPECT_EQ(frame_->MainToolbar()->iconSize(), QSize(24, 24));
  EXPECT_EQ(frame_->size(), QSize(360, 420));
  // 360 is the default window width checked just above: the widths the two toolbars ask for must
  // add up to no more than that, or they would not fit in one row.
  EXPECT_LE(frame_->MainToolbar()->sizeHint().width() + frame_->PictureToolbar()->sizeHint().width(), 360);
  for (const QAction* action : frame_->PictureToolbar()->actions()) {
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->icon().isNull()) << CommandActions::CommandOf(action);
    }
  }
}

TEST_F(MainFrameTest, TheEstimatePaneSaysNoFileUntilTheFirstTickThenFollowsTheEstimate) {
  EXPECT_EQ(frame_->EstimatePane()->text(), "no file opened");
  EXPECT_EQ(frame_->EstimatePane()->width(), 170);
  EXPECT_EQ(frame_->PromptPane()->text(), "Ready");
  bool running = true;
  // The query reads running through a reference, so changing the variable below changes the answer
  // at the next tick without setting a new query.
  frame_->SetEstimateQuery([&] { return running ? EstimateState::kRunning : EstimateState::kComputed; });
  std::vector<std::string> texts;
  for (int tick = 0; tick < 3; ++tick) {
    frame_->OnEstimateTimer();
    texts.push_back(frame_->EstimatePane()->text().toStdString());
  }
  // The second tick repeats the first text and the third moves the dot one place to the right.
  EXPECT_EQ(texts, (std::vector<std::string>{"estimating cut quality .", "estimating cut quality .",
                                             "estimating cut quality  ."}));
  running = false;
  frame_->OnEstimateTimer();
  EXPECT_EQ(frame_->EstimatePane()->text(), "Cut quality computed");
  // Without a document there is nothing to estimate.
  frame_->SetEstimateQuery({});
  // With the query taken away a tick leaves the pane alone, so the last text stays.
  frame_->OnEstimateTimer();
  EXPECT_EQ(frame_->EstimatePane()->text(), "Cut quality computed");
}

TEST_F(MainFrameTest, TheFramesOwnTimerUpdatesTheEstimatePane) {
  // OnEstimateTimer is not called here, so only the frame's own timer can change the text. The
  // loop gives it up to five seconds in steps of 20 ms. A second tick within one step does no
  // harm, because the first two ticks show the same text.
  frame_->SetEstimateQuery([] { return EstimateState::kRunning; });
  QElapsedTimer timer;
  timer.start();
  while (frame_->EstimatePane()->text() == "no file opened" && timer.elapsed() < 5000) Pump(20);
  EXPECT_EQ(frame_->EstimatePane()->text(), "estimating cut quality .");
}

TEST_F(MainFrameTest, SwitchingViewsReplacesTheOneViewAndTheToolbarThatGoesWithIt) {
  ASSERT_TRUE(frame_->CreateFirstView());
  // A QPointer turns null when its object is deleted, so the last line of the test can ask whether
  // the first view is really gone without touching freed memory.
  QPointer<ShellView> picture = frame_->ActiveView();
  // The very first view becomes active before its initial update; in the switches below the
  // initial update comes first.
  EXPECT_EQ(log_, (std::vector<std::string>{"made 32771", "active 32771", "initial 32771"}));
  EXPECT_EQ(router_.Target(CommandRouter::kViewSlot), picture.data());
  log_.clear();

  struct Step {
    int command;
    int shown;
    bool pictureToolbar;
    std::vector<std::string> log;
  };
  const Step steps[] = {
      // The new view is set up and active before the old one goes.
      {32772, 32772, false, {"made 32772", "initial 32772", "active 32772", "gone 32771"}},
      {32772, 32772, false, {}},  // the view shown: nothing happens
      {32773, 32773, false, {"made 32773", "initial 32773", "active 32773", "gone 32772"}},
      {32771, 32771, true, {"made 32771", "initial 32771", "active 32771", "gone 32773"}},
      {32774, 32771, true, {}},  // no view has this command
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    log_.clear();
    router_.Route(step.command);
    EXPECT_EQ(log_, step.log);
    EXPECT_EQ(frame_->CurrentViewCommand(), step.shown);
    ASSERT_NE(frame_->ActiveView(), nullptr);
    EXPECT_EQ(frame_->ActiveView()->ViewCommand(), step.shown);
    EXPECT_EQ(frame_->centralWidget(), frame_->ActiveView());
    EXPECT_EQ(router_.Target(CommandRouter::kViewSlot), frame_->ActiveView());
    // isHidden is asked rather than isVisible because this frame is never shown: a child of an
    // unshown window is not visible even if nothing has hidden it.
    EXPECT_EQ(!frame_->PictureToolbar()->isHidden(), step.pictureToolbar);
    for (int view : {32771, 32772, 32773}) {
      EXPECT_EQ(router_.Update(view).checked, view == step.shown) << view;
    }
  }
  // The picture view on screen now is a second object; the first was deleted by the switch to
  // 32772.
  EXPECT_TRUE(picture.isNull());
}

TEST_F(MainFrameTest, AViewThatCannotBeMadeLeavesTheOldOneAndMarksNoView) {
  ASSERT_TRUE(frame_->CreateFirstView());
  ShellView* picture = frame_->ActiveView();
  views_.failing = kCommandViewReport;
  router_.Route(kCommandViewReport);
  EXPECT_EQ(frame_->ActiveView(), picture);
  // The old view stays in place but no longer counts as the current one. That is what lets the
  // picture command below take effect again instead of being passed over as the view already
  // shown.
  EXPECT_EQ(frame_->CurrentViewCommand(), 0);
  EXPECT_FALSE(frame_->PictureToolbar()->isHidden());
  for (int view : {32771, 32772, 32773}) EXPECT_FALSE(router_.Update(view).checked) << view;
  // Switching back to the picture works again.
  views_.failing = 0;
  router_.Route(kCommandViewPicture);
  EXPECT_EQ(frame_->CurrentViewCommand(), kCommandViewPicture);
  EXPECT_TRUE(router_.Update(kCommandViewPicture).checked);
}

TEST_F(MainFrameTest, TheLightingDropDownShowsTheDocumentsChecksAndDisabledItems) {
  document_.checkedLighting = kCommandLightingAngularSpectrum;  // in the nested popup
  std::unique_ptr<QMenu> menu(frame_->MakeDropDownMenu(kLightingMenu, kLightingImages, {}, nullptr));
  EXPECT_EQ(Texts(menu.get()),
            (std::vector<std::string>{"Office (standard lighting)", "Disco (standard lighting)",
                                      "Original (supplied with the file)", "Ideal scope (special)",
                                      "HDR Default Lighting", "HDR Disco II", "-", "More options"}));
  for (QAction* action : menu->actions()) {
    const int id = CommandActions::CommandOf(action);
    // Entries without a command, such as separators, have no state at the router to compare with.
    if (id == 0) continue;
    SCOPED_TRACE(id);
    const CommandState state = router_.Update(id);
    EXPECT_EQ(action->isEnabled(), state.enabled);
    EXPECT_EQ(action->isChecked(), state.checked);
    EXPECT_FALSE(action->icon().isNull());
  }
  QMenu* more = menu->actions().back()->menu();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(Texts(more),
            (std::vector<std::string>{"ASET 30 Black (special)", "Hearts && Arrows (special)",
                                      "Tolvane + White (special)", "-", "\"Leakage\" (light to pav && girdle)",
                                      "Light from girdle (fish eye evaluation)"}));
  EXPECT_TRUE(more->actions()[0]->isChecked());
  EXPECT_FALSE(menu->actions()[0]->isChecked());
  EXPECT_FALSE(menu->actions()[4]->isEnabled());

  // The removal list takes items out, the nested ones too.
  std::unique_ptr<QMenu> fewer(frame_->MakeDropDownMenu(
      kLightingMenu, kLightingImages, {kCommandLightingDisco, kCommandLightingFromGirdle}, nullptr));
  // The full menu has eight entries and its popup six, separators included. Disco is taken from
  // the first and the girdle lighting from the second, which leaves seven and five.
  EXPECT_EQ(fewer->actions().size(), 7);
  EXPECT_EQ(fewer->actions().back()->menu()->actions().size(), 5);
}

TEST_F(MainFrameTest, AnItemChosenFromADropDownArrivesAsAnOrdinaryCommand) {
  frame_->show();
  ASSERT_TRUE(frame_->CreateFirstView());
  bool seen = false;
  // Set before the command is routed, because Route does not return until the popup is closed. The
  // timer fires inside the popup's own event loop and plays the user's part there.
  QTimer::singleShot(50, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    seen = true;
    // Shown under its button, left-aligned with it.
    QWidget* button = frame_->PictureToolbar()->widgetForAction(frame_->Actions().Action(kCommandLightingMenu));
    EXPECT_EQ(popup->pos().x(), button->mapToGlobal(QPoint(0, 0)).x());
    popup->actions()[1]->trigger();  // Disco
    // Triggering an action from code does not close its menu, so it is closed by hand to let the
    // waiting Route return.
    popup->close();
  });
  router_.Route(kCommandLightingMenu);
  // Without this check a popup that never appeared would leave only the missing command as a clue,
  // as the timer's function returns quietly then.
  EXPECT_TRUE(seen);
  EXPECT_EQ(document_.received, std::vector<int>{kCommandLightingDisco});
}

TEST_F(MainFrameTest, ACommandPostedFromAWorkerIsRoutedOnTheUserInterfaceThread) {
  std::thread worker([this] {
    frame_->PostCommand(kCommandEstimateProgress);
    frame_->PostCommand(kCommandEstimateProgress);
  });
  worker.join();
  // The worker has finished, yet nothing has arrived: PostCommand only queues the command, and
  // this thread has not run its event loop since. Pump delivers both, and neither is merged with
  // the other.
  EXPECT_TRUE(document_.received.empty());
  Pump(50);
  EXPECT_EQ(document_.received, (std::vector<int>{kCommandEstimateProgress, kCommandEstimateProgress}));
  for (std::thread::id id : document_.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainFrameTest, DisablingHdrNeedsAPictureViewWhoseHdrIsUsable) {
  ASSERT_TRUE(frame_->CreateFirstView());
  // Not usable: disabled and marked, and choosing it changes nothing.
  EXPECT_FALSE(router_.Update(kCommandDisableHdr).enabled);
  EXPECT_TRUE(router_.Update(kCommandDisableHdr).checked);

  views_.pictureHdrUsable = true;
  // Leaves the picture and comes back, so that the factory makes a new picture view with the
  // usable flag set.
  router_.Route(kCommandViewReport);
  router_.Route(kCommandViewPicture);
  auto* picture = dynamic_cast<HdrTestView*>(frame_->ActiveView());
  ASSERT_NE(picture, nullptr);
  // A new view starts in mode 0. It has to be in mode 4 first, or disabling HDR would not change
  // the mode and there would be no invalidation to observe.
  picture->SelectRenderMode(true);
  EXPECT_EQ(picture->TraceMode(), 4);
  EXPECT_TRUE(router_.Update(kCommandDisableHdr).enabled);
  EXPECT_FALSE(router_.Update(kCommandDisableHdr).checked);

  router_.Route(kCommandDisableHdr);
  EXPECT_TRUE(picture->disabled);
  EXPECT_EQ(picture->TraceMode(), 0);
  EXPECT_EQ(picture->invalidated, std::vector<std::uint32_t>{8});  // the trace mode changed
  EXPECT_EQ(ReadSettingsInt(kDisableHdrSetting), 1);
  EXPECT_TRUE(router_.Update(kCommandDisableHdr).checked);

  // Elsewhere the item shows the stored switch and cannot be changed.
  router_.Route(kCommandViewReport);
  // The report view has no HDR switch, so the mark now comes from the setting written above, which
  // is 1.
  EXPECT_FALSE(router_.Update(kCommandDisableHdr).enabled);
  EXPECT_TRUE(router_.Update(kCommandDisableHdr).checked);
}

TEST_F(MainFrameTest, ADisabledCommandIsNotCarriedOutHoweverItIsReached) {
  // The document disables the HDR lightings: triggering their actions does
  // nothing, an enabled one goes through.
  frame_->Actions().Trigger(kCommandLightingHdrDisco);
  frame_->Actions().Action(kCommandLightingHdrDefault)->trigger();
  frame_->Actions().Action(kCommandLightingOffice)->trigger();
  // Three lightings were triggered, and only the enabled one may appear.
  EXPECT_EQ(document_.received, std::vector<int>{kCommandLightingOffice});
  // F1 reaches the document, which takes the help command.
  frame_->Actions().Action(kCommandHelpTopics)->trigger();
  EXPECT_EQ(document_.received.back(), kCommandHelpTopics);
  EXPECT_EQ(frame_->Actions().Action(kCommandHelpTopics)->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainFrameTest, TheRecentFilesAreListedInTheFileMenuWithTheirMnemonics) {
  RecentFileList files;
  frame_->ShowRecentFiles(files);
  EXPECT_TRUE(frame_->RecentFileActions().isEmpty());
  // With an empty list the placeholder item stays visible in the menu; it is hidden once real
  // entries take its place.
  EXPECT_TRUE(frame_->Actions().Action(kCommandRecentFileFirst)->isVisible());

  files.Add("/stones/first.gem");
  files.Add("/stones/salt & pepper.gem");
  frame_->ShowRecentFiles(files);
  ASSERT_EQ(frame_->RecentFileActions().size(), 2);
  // The file added last comes first. The ampersand in its name is doubled so that it is shown and
  // not taken for a second mnemonic beside the digit's.
  EXPECT_EQ(frame_->RecentFileActions()[0]->text(), "&1 /stones/salt && pepper.gem");
  EXPECT_EQ(frame_->RecentFileActions()[1]->text(), "&2 /stones/first.gem");
  EXPECT_FALSE(frame_->Actions().Action(kCommandRecentFileFirst)->isVisible());
  EXPECT_EQ(frame_->RecentFileActions()[0]->statusTip(), "Open this document");
  // Shown again with one file less, the old entries go.
  files.Remove(0);
  frame_->ShowRecentFiles(files);
  ASSERT_EQ(frame_->RecentFileActions().size(), 1);
  // The newest file was removed, so the remaining one moves up and is numbered 1 instead of 2.
  EXPECT_EQ(frame_->RecentFileActions()[0]->text(), "&1 /stones/first.gem");
}

TEST_F(MainFrameTest, TheWindowTitleNamesTheDocument) {
  EXPECT_EQ(frame_->windowTitle(), "Untitled - Velmora Travenmoor");
  frame_->SetDocumentTitle("brilliant.gem");
  EXPECT_EQ(frame_->windowTitle(), "brilliant.gem - Velmora Travenmoor");
}

// The HDR library's progress in the frame's status bar, at the frame's
// default width: "Please wait..." whole beside the bar, and the estimate
// pane still there with its text once the progress has ended.
TEST_F(MainFrameTest, TheEstimatePaneStaysAfterAProgressAndThePleaseWaitTextIsWhole) {
  ASSERT_TRUE(frame_->CreateFirstView());
  frame_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  SetHostWindow(frame_.get());
  // Ticked by hand so that the text is settled before it is noted. No estimate query is set, so
  // the frame's own timer, which may fire during the Pump calls below, does not change it.
  frame_->OnEstimateTimer();
  const QString estimate = frame_->EstimatePane()->text();
  ASSERT_FALSE(estimate.isEmpty());
  QStatusBar* status = frame_->statusBar();
  InternalGUI* host = GetAuxGUI();
  // Repeated because a pane lost or squeezed by one progress might show only when the next one
  // begins.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    host->BeginProgress(0);
    host->SetProgress(0.4);
    Pump(50);
    const QProgressBar* bar = status->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The message's ink, left of the bar, is as wide as the whole text's.
    const QImage shown = status->grab().toImage();
    const QColor text = status->palette().color(QPalette::WindowText);
    // Start values that cannot pass by accident: if no pixel matches, right - left + 1 is minus
    // the image's width, far below the ink expected.
    int left = shown.width(), right = -1;
    for (int x = 0; x < bar->x(); ++x) {
      for (int y = 0; y < shown.height(); ++y) {
        // Pixels near the text colour count as ink; the margin of 120 admits the softened edges of
        // the letters.
        if (app_test::ColourDistance(shown.pixel(x, y), text.rgb()) > 120) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    const QFontMetrics metrics(status->font());
    const int ink = metrics.tightBoundingRect(QStringLiteral("Please wait...")).width();
    // One pixel of slack for those edges. A text cut off by the bar would lose whole letters and
    // fall well short of this.
    EXPECT_GE(right - left + 1, ink - 1);
    host->EndProgress();
    Pump(50);
    EXPECT_EQ(status->findChild<QProgressBar*>(), nullptr);
    EXPECT_TRUE(frame_->EstimatePane()->isVisible());
    EXPECT_EQ(frame_->EstimatePane()->text(), estimate);
    EXPECT_GT(frame_->EstimatePane()->width(), 0);
    EXPECT_TRUE(status->rect().contains(frame_->EstimatePane()->geometry()));
  }
  // The host services must let go of the window before TearDown destroys the frame.
  SetHostWindow(nullptr);
}

}  // namespace
}  // namespace gem
