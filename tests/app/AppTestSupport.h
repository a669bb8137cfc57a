#pragma once
// What the shell's tests share: a message sink that records, a loop that
// lets the program run a while (or until something holds), how long the
// program takes to answer an action, and measures of a picture (how much of it
// is the stone, where the stone's middle is, how far two pictures differ).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QSize>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/MainFrame.h"
#include "document/GemDocument.h"
#include "platform/Messages.h"

namespace gem::app_test {

// The five backgrounds: the command, the grey its ground shows, and a name
// for the pictures.
struct BackgroundCase {
  int command;
  int grey;
  const char* name;
};
inline constexpr BackgroundCase kBackgroundCases[] = {
    {kCommandBackgroundWhite, 255, "white"}, {kCommandBackgroundLightGrey, 192, "light-grey"},
    {kCommandBackgroundGrey, 128, "grey"},   {kCommandBackgroundDarkGrey, 64, "dark-grey"},
    {kCommandBackgroundBlack, 0, "black"},
};

// The sizes a window is looked at in: the frame's default, and maximised on
// a 1920 x 1080 screen less a panel.
inline constexpr QSize kWindowSizes[] = {{CMainFrame::kDefaultWidth, CMainFrame::kDefaultHeight}, {1920, 1050}};

struct RecordingSink : MessageSink {
  std::vector<std::string> texts;
  void Show(std::string_view text, MessageIcon) override { texts.emplace_back(text); }
};

// How the tests start the program: its settings in the test's own file,
// messages to the installed sink in place of message boxes, and no idle
// pump (a test calls OnIdle itself).
inline AppStartOptions TestStartOptions(const QString& settingsFile, bool showWindow) {
  AppStartOptions options;
  options.settingsFile = settingsFile;
  options.showWindow = showWindow;
  options.messageBoxes = false;
  options.idlePump = false;
  return options;
}

// Handles events for that many milliseconds.
inline void Pump(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Handles events until the condition holds (true) or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The action, posted to the user-interface thread from another thread
// while the message loop runs, as the window system delivers a click
// whenever it comes: the milliseconds from its posting to its end (-1 when
// it was not done within a minute).
inline long long AnswerMilliseconds(QObject* receiver, const std::function<void()>& action) {
  using Clock = std::chrono::steady_clock;
  constexpr int kLongestWaitMilliseconds = 60000;
  constexpr auto kPostedAfter = std::chrono::milliseconds(15);
  std::atomic<bool> done{false};
  Clock::time_point posted, answered;
  std::thread user([&] {
    std::this_thread::sleep_for(kPostedAfter);
    posted = Clock::now();
    QMetaObject::invokeMethod(
        receiver,
        [&] {
          action();
          answered = Clock::now();
          done = true;
        },
        Qt::QueuedConnection);
  });
  WaitFor([&] { return done.load(); }, kLongestWaitMilliseconds);
  user.join();
  return done ? std::chrono::duration_cast<std::chrono::milliseconds>(answered - posted).count() : -1;
}

// Opens the file as the user does while the program runs (posted, as
// AnswerMilliseconds says), and checks that the stone of the file with that
// table came: the milliseconds until it was answered.
inline long long OpenFileWhileRunning(CGemApp& app, const QString& file, double table) {
  constexpr int kTableParameter = 7;
  bool opened = false;
  const long long answer = AnswerMilliseconds(app.MainFrame(), [&] { opened = app.OpenDocumentFile(file); });
  std::printf("file open answered in %lld ms\n", answer);
  EXPECT_TRUE(opened);
  EXPECT_GE(answer, 0);
  EXPECT_TRUE(app.MainFrame()->windowTitle().startsWith(QFileInfo(file).fileName()));
  double tableOpened = 0.0;
  app.GetDocument()->GetCutModel()->DoGetParameter(kTableParameter, &tableOpened);
  EXPECT_NEAR(tableOpened, table, 1e-9);
  return answer;
}

// Switches to the view of that command as the user does while the program
// runs, and checks that it came: the milliseconds until it was answered.
inline long long SwitchViewWhileRunning(CGemApp& app, int command) {
  const long long answer = AnswerMilliseconds(app.MainFrame(), [&] { app.Router().Route(command); });
  std::printf("view switch answered in %lld ms\n", answer);
  EXPECT_GE(answer, 0);
  EXPECT_EQ(app.MainFrame()->CurrentViewCommand(), command);
  return answer;
}

// Writes the picture to $GEM_TEST_PICTURES/name when that folder is named,
// to look at.
// Runs work in a child process that an alarm ends, so that work which
// blocks (a FIFO opened for reading waits for a writer) shows as a failure
// rather than a test that never ends. True when the child's work returned
// true and the child exited by itself.
inline bool RunsWithoutHanging(const std::function<bool()>& work) {
  constexpr unsigned kSecondsAllowed = 20;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    alarm(kSecondsAllowed);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void SaveTestPicture(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("GEM_TEST_PICTURES");
  if (!folder.isEmpty()) image.save(folder + "/" + name);
}

// The pixels that differ from the picture's corner (its background): their
// share of the picture, their middle in fractions of its size, and how many
// colours they have.
struct Coverage {
  double share = 0.0;
  double centreX = 0.0;
  double centreY = 0.0;
  int colours = 0;
};

inline int ColourDistance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

inline Coverage CoverageOf(const QImage& image) {
  constexpr int kBackgroundTolerance = 12;
  const QRgb background = image.pixel(0, 0);
  double count = 0.0, sumX = 0.0, sumY = 0.0;
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (ColourDistance(p, background) < kBackgroundTolerance) continue;
      count += 1;
      sumX += x;
      sumY += y;
      colours.insert(p);
    }
  }
  Coverage c;
  c.share = count / (image.width() * image.height());
  if (count > 0) {
    c.centreX = sumX / count / image.width();
    c.centreY = sumY / count / image.height();
  }
  c.colours = static_cast<int>(colours.size());
  return c;
}

// The mean difference of two pictures of one size, per colour channel.
inline double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0.0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) sum += ColourDistance(a.pixel(x, y), b.pixel(x, y));
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace gem::app_test
