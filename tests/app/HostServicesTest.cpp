// The host services the HDR library is given: the progress of a rendering
// in the main window's status bar (text, wait cursor, a bar in the room the
// text leaves), the pumping of messages that keeps the window alive, the
// message boxes, and the one reference-counted object.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cstdarg>
#include <string>
#include <vector>

#include "app/HostServices.h"
#include "tests/support/CommaLocale.h"

namespace gem {
namespace {

// A main window as the program's: a status bar whose first pane says
// "Ready" and a pane of 140 pixels to its right.
class HostServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    window_.resize(800, 300);
    readyPane_ = new QLabel(QStringLiteral("Ready"));
    rightPane_ = new QLabel(QStringLiteral("Estimate"));
    rightPane_->setFixedWidth(140);
    window_.statusBar()->addWidget(readyPane_, 1);
    window_.statusBar()->addPermanentWidget(rightPane_);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    SetHostWindow(&window_);
  }
  void TearDown() override {
    GetAuxGUI()->EndProgress();
    SetHostWindow(nullptr);
  }
  QStatusBar* Status() { return window_.statusBar(); }
  QProgressBar* Bar() { return Status()->findChild<QProgressBar*>(); }

  QMainWindow window_;
  QLabel* readyPane_ = nullptr;
  QLabel* rightPane_ = nullptr;
};

TEST_F(HostServicesTest, ProgressShowsThePercentTruncatedInABarAtTheEndOfTheFirstPane) {
  InternalGUI* host = GetAuxGUI();
  host->BeginProgress(0);
  EXPECT_EQ(Status()->currentMessage(), "Please wait...");
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The bar comes with the first percent.
  EXPECT_EQ(Bar(), nullptr);
  struct Case {
    double fraction;
    int percent;
  };
  for (const Case c : {Case{0.0, 0}, Case{0.005, 0}, Case{0.5, 50}, Case{0.999, 99}, Case{1.0, 100}}) {
    SCOPED_TRACE(c.fraction);
    host->SetProgress(c.fraction);
    ASSERT_NE(host->LongOperation(), nullptr);
    EXPECT_EQ(host->LongOperation()->BarValue(), c.percent);
    EXPECT_EQ(Status()->currentMessage(), "Please wait...");
  }
  // 200 pixels at most, right of the text, and ending where the first pane
  // ends: left of the pane to its right.
  QApplication::processEvents();
  QProgressBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->width(), CLongOperation::kMaxBarWidth);
  const QFontMetrics metrics(Status()->font());
  EXPECT_GT(bar->x(), metrics.horizontalAdvance("Please wait..."));
  EXPECT_LE(bar->x() + bar->width(), rightPane_->x());
  EXPECT_GT(bar->x() + bar->width(), rightPane_->x() - 20);

  // The message still hides the first pane's own text.
  EXPECT_FALSE(readyPane_->isVisible());

  host->EndProgress();
  EXPECT_EQ(host->LongOperation(), nullptr);
  EXPECT_EQ(Bar(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The first pane says "Ready" again.
  EXPECT_TRUE(Status()->currentMessage().isEmpty());
  EXPECT_TRUE(readyPane_->isVisible());
}

// The bar fits the status bar as it is: the window's view above keeps its
// size while progress is shown.
TEST_F(HostServicesTest, TheBarKeepsTheStatusBarsHeight) {
  QApplication::processEvents();
  const int height = Status()->height();
  InternalGUI* host = GetAuxGUI();
  host->BeginProgress(0);
  host->SetProgress(0.5);
  QApplication::processEvents();
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Status()->height(), height);
  EXPECT_LE(Bar()->height(), rightPane_->height());
  host->EndProgress();
  QApplication::processEvents();
  EXPECT_EQ(Status()->height(), height);
}

TEST_F(HostServicesTest, ASecondBeginReplacesTheRunningOperationAndEndLeavesNoCursorBehind) {
  InternalGUI* host = GetAuxGUI();
  host->BeginProgress(0);
  host->SetProgress(0.3);
  host->BeginProgress(0);
  EXPECT_NE(host->LongOperation(), nullptr);
  EXPECT_FALSE(host->LongOperation()->HasBar());
  // The first operation's bar went with it.
  QApplication::processEvents();
  EXPECT_EQ(Bar(), nullptr);
  host->SetProgress(0.6);
  EXPECT_EQ(Status()->findChildren<QProgressBar*>().size(), 1);
  EXPECT_FALSE(readyPane_->isVisible());
  host->EndProgress();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HostServicesTest, EndProgressWithoutAnOperationDoesNothingAndLetsNoMessageIn) {
  InternalGUI* host = GetAuxGUI();
  Status()->showMessage(QStringLiteral("Opening"));
  bool delivered = false;
  QTimer::singleShot(0, &window_, [&] { delivered = true; });
  host->EndProgress();
  host->SetProgress(0.5);  // nor does a percent without an operation
  EXPECT_FALSE(delivered);
  EXPECT_EQ(Status()->currentMessage(), "Opening");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(host->LongOperation(), nullptr);
  // A begun operation does let them in.
  host->BeginProgress(0);
  EXPECT_TRUE(delivered);
}

TEST_F(HostServicesTest, WithoutRoomOrWithoutAStatusBarTheTextAndCursorShowWithoutABar) {
  struct Case {
    const char* name;
    bool window;
    QString text;
  };
  const QString longText = QString(300, QChar('W'));
  for (const Case& c : {Case{"a text that fills the first pane", true, longText},
                        Case{"no main window", false, QStringLiteral("Please wait...")}}) {
    SCOPED_TRACE(c.name);
    SetHostWindow(c.window ? &window_ : nullptr);
    {
      CLongOperation operation(c.text, true);
      EXPECT_TRUE(operation.IsStarted());
      operation.SetPos(40);
      EXPECT_FALSE(operation.HasBar());
      EXPECT_EQ(operation.BarValue(), -1);
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
      if (c.window) {
        EXPECT_EQ(Status()->currentMessage(), c.text);
      }
      EXPECT_EQ(Bar(), nullptr);
    }
    // Its destructor ended it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // A window whose main window has no status bar.
  QMainWindow bare;
  SetHostWindow(&bare);
  GetAuxGUI()->BeginProgress(0);
  GetAuxGUI()->SetProgress(0.5);
  ASSERT_NE(GetAuxGUI()->LongOperation(), nullptr);
  EXPECT_TRUE(GetAuxGUI()->LongOperation()->IsStarted());
  EXPECT_FALSE(GetAuxGUI()->LongOperation()->HasBar());
  GetAuxGUI()->EndProgress();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HostServicesTest, AStartedOperationStartsAtItsFirstPercentAndANegativePercentMakesNoBar) {
  CLongOperation operation(QStringLiteral("Tracing"), false);
  EXPECT_FALSE(operation.IsStarted());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  operation.SetPos(-1);
  EXPECT_TRUE(operation.IsStarted());
  EXPECT_EQ(Status()->currentMessage(), "Tracing");
  EXPECT_FALSE(operation.HasBar());
  operation.SetPos(7);
  EXPECT_EQ(operation.BarValue(), 7);
  operation.SetText(QStringLiteral("Still tracing"));
  EXPECT_EQ(Status()->currentMessage(), "Still tracing");
  operation.End();
  EXPECT_FALSE(operation.IsStarted());
  EXPECT_FALSE(operation.HasBar());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Progress pumps the window's messages: what the user clicks and types
// during a rendering is handled, and still cancels nothing.
TEST_F(HostServicesTest, ProgressHandlesTheUsersInputAndARenderingIsNeverCancelled) {
  struct Counter : QObject {
    int keys = 0, clicks = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      keys += event->type() == QEvent::KeyPress;
      clicks += event->type() == QEvent::MouseButtonPress;
      return false;
    }
  } counter;
  window_.installEventFilter(&counter);
  InternalGUI* host = GetAuxGUI();
  host->BeginProgress(0);
  for (int step = 1; step <= 4; ++step) {
    QApplication::postEvent(&window_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QApplication::postEvent(&window_, new QMouseEvent(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10),
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    host->SetProgress(step / 4.0);
    EXPECT_EQ(counter.keys, step);
    EXPECT_EQ(counter.clicks, step);
    EXPECT_FALSE(host->IsCancelled());
  }
  host->EndProgress();
  window_.removeEventFilter(&counter);
}

// --- the object itself ---

TEST(HostServicesObject, OneObjectCountsItsReferencesAndAnswersTheUnusedSlots) {
  InternalGUI* host = GetAuxGUI();
  EXPECT_EQ(GetAuxGUI(), host);
  EXPECT_NE(dynamic_cast<CSimpleAuxGUI*>(host), nullptr);
  // The library holds a reference, as it does once it is given the object.
  const std::uint32_t count = host->AddRef();
  EXPECT_EQ(host->AddRef(), count + 1);
  EXPECT_EQ(host->Release(), count);
  EXPECT_EQ(GetAuxGUI(), host);
  host->Reserved4();
  host->Reserved5();
  host->Reserved11();
  EXPECT_EQ(host->Reserved6(), 0);
  EXPECT_EQ(host->Reserved12(1, 2, 3, 4, 5), 1);
  EXPECT_EQ(host->Reserved13(1, 2), 0);

  // Another object goes when its last reference does.
  struct Watched : InternalGUI {
    explicit Watched(bool& gone) : gone_(gone) {}
    ~Watched() override { gone_ = true; }
    bool& gone_;
  };
  bool gone = false;
  auto* watched = new Watched(gone);
  EXPECT_EQ(watched->Count(), 0u);
  watched->AddRef();
  watched->AddRef();
  EXPECT_EQ(watched->Release(), 1u);
  EXPECT_FALSE(gone);
  EXPECT_EQ(watched->Release(), 0u);
  EXPECT_TRUE(gone);

  // When the one object's last reference goes, the next call makes another
  // (under the address sanitizer a dangling one would show).
  for (std::uint32_t k = 0; k < count; ++k) host->Release();
  InternalGUI* again = GetAuxGUI();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Count(), 0u);
  EXPECT_EQ(again->Reserved12(0, 0, 0, 0, 0), 1);
}

// --- message boxes ---

struct ShownBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::WindowModality modality = Qt::NonModal;
  bool onlyOk = false;
};

// Closes the message box the next call shows, and says what it showed.
void CloseTheNextBox(ShownBox& shown) {
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown = {box->windowTitle(), box->text(), box->icon(), box->windowModality(),
             box->standardButtons() == QMessageBox::Ok};
    box->accept();
  });
}

class HostMessageBoxes : public CommaLocale {};

TEST_F(HostMessageBoxes, ErrorsAndWarningsShowTheirTextFormattedInTheCLocale) {
  InternalGUI* host = GetAuxGUI();
  ShownBox error, warning;
  CloseTheNextBox(error);
  host->Error("%d facets, %.2f mm: %s", 57, 6.5, "no picture");
  CloseTheNextBox(warning);
  host->Warning("index %g", 2.4175);
  EXPECT_EQ(error.title, "Error");
  EXPECT_EQ(error.text, "57 facets, 6.50 mm: no picture");
  EXPECT_EQ(error.icon, QMessageBox::Critical);
  EXPECT_EQ(error.modality, Qt::ApplicationModal);
  EXPECT_TRUE(error.onlyOk);
  EXPECT_EQ(warning.title, "Warning");
  EXPECT_EQ(warning.text, "index 2.4175");
  EXPECT_EQ(warning.icon, QMessageBox::Warning);
  EXPECT_EQ(warning.modality, Qt::ApplicationModal);
  if (!Active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

std::string Formatted(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::string text = FormatHostMessage(format, values);
  va_end(values);
  return text;
}

TEST(HostMessageText, ALongTextIsCutAtFourKilobytesAndNoFormatGivesNoText) {
  const std::string long_(10000, 'x');
  EXPECT_EQ(Formatted("%s!", long_.c_str()), std::string(4095, 'x'));
  EXPECT_EQ(Formatted(nullptr), "");
  EXPECT_EQ(Formatted("100%% done"), "100% done");
}

}  // namespace
}  // namespace gem
