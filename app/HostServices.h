#pragma once
// The host services the program hands to the HDR library: messages in
// message boxes, and the progress of a long rendering in the main window's
// status bar (a text, the wait cursor and a progress bar of at most 200
// pixels), each progress call letting the user-interface thread handle its
// pending messages so that the window stays alive during a rendering.
//
// There is one host-services object (GetAuxGUI); only a Release that brings
// its count to 0 deletes it. Everything runs on the user-interface thread.

#include <QPointer>
#include <QProgressBar>
#include <QString>

#include <cstdint>
#include <memory>

#include "optics/hdr/HdrInterfaces.h"

class QMainWindow;

namespace gem {

// The status bar's text while a long operation runs.
inline constexpr char kPleaseWaitText[] = "Please wait...";

// Handles every message waiting in the thread's queue.
void PumpPendingMessages();

// The window whose status bar shows the progress (none: no bar, the text
// and the cursor only).
void SetHostWindow(QMainWindow* window);

// A long operation shown in the status bar.
class CLongOperation {
public:
  static constexpr int kMaxBarWidth = 200;
  static constexpr int kLeastBarWidth = 20;

  CLongOperation(const QString& text, bool start);
  virtual ~CLongOperation();  // ends a started operation
  CLongOperation(const CLongOperation&) = delete;
  CLongOperation& operator=(const CLongOperation&) = delete;

  void Start();
  void SetText(const QString& text);
  // Starts when not started; a negative percent does nothing more; else the
  // bar is made when there is none and takes the percent.
  void SetPos(int percent);
  void End();

  bool IsStarted() const { return started_; }
  bool HasBar() const { return bar_ != nullptr; }
  int BarValue() const;

private:
  void CreateProgressBar();
  void ShowText(const QString& text);

  QString text_;
  bool started_ = false;
  QPointer<QProgressBar> bar_;
};

class InternalGUI : public IGUI {
public:
  ~InternalGUI() override;
  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override;
  void Error(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void Warning(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void Reserved4() override {}
  void Reserved5() override {}
  int Reserved6() override { return 0; }
  void BeginProgress(std::uint32_t unused) override;
  void SetProgress(double fraction) override;
  bool IsCancelled() override { return false; }  // a rendering cannot be cancelled
  void EndProgress() override;
  void Reserved11() override {}
  int Reserved12(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return 1; }
  int Reserved13(std::uint32_t, std::uint32_t) override { return 0; }

  const CLongOperation* LongOperation() const { return operation_.get(); }
  std::uint32_t Count() const { return count_; }

private:
  std::uint32_t count_ = 0;
  std::unique_ptr<CLongOperation> operation_;
};

class CSimpleAuxGUI final : public InternalGUI {};

// The one host-services object, made on the first call (and again after a
// Release took its count to 0 and deleted it).
InternalGUI* GetAuxGUI();

// The text a message of the library shows: the printf-style format with its
// values (C locale); a text too long for the buffer is cut.
std::string FormatHostMessage(const char* format, va_list values);

}  // namespace gem
