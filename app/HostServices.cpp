#include "app/HostServices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QSizeGrip>
#include <QStatusBar>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/CLocaleText.h"

namespace gem {
namespace {

QPointer<QMainWindow>& HostWindow() {
  static QPointer<QMainWindow> window;
  return window;
}

QStatusBar* HostStatusBar() {
  QMainWindow* window = HostWindow();
  return window ? window->findChild<QStatusBar*>() : nullptr;
}

const QString kPleaseWait = QString::fromLatin1(kPleaseWaitText);

// The status bar draws its message this far from its left edge, and clips
// it this far before the first pane beside it.
constexpr int kMessageIndent = 6;
constexpr int kMessageClipGap = 2;

// Where a bar beside the message may begin: the text's end and twice the
// font's average character width.
int TextEnd(const QFontMetrics& metrics, const QString& text) {
  return kMessageIndent + metrics.horizontalAdvance(text) + kMessageClipGap + 2 * metrics.averageCharWidth();
}

void ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text) {
  QMessageBox box(icon, title, QString::fromLocal8Bit(text.c_str()), QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

// The status bar's panes other than the first, where a message shows: its
// widgets that stay while a message shows (the others it hides meanwhile).
std::vector<QWidget*> PanesBesideTheMessage(const QStatusBar& status) {
  std::vector<QWidget*> panes;
  for (QWidget* child : status.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && !qobject_cast<QSizeGrip*>(child)) panes.push_back(child);
  }
  return panes;
}

// Takes the bar out of the status bar. QStatusBar::removeWidget hides the
// widget after the bar as well (it reads the item after it has removed it
// from its list): the panes shown before are shown again.
void RemoveFromStatusBar(QStatusBar& status, QWidget* bar) {
  std::vector<QPointer<QWidget>> shown;
  for (QWidget* child : status.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != bar && !child->isHidden()) shown.emplace_back(child);
  status.removeWidget(bar);
  for (const QPointer<QWidget>& pane : shown)
    if (pane) pane->show();
}

int HiddenWidgetCount(const QStatusBar& status) {
  int hidden = 0;
  for (QWidget* child : status.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    hidden += child->isHidden() && !qobject_cast<QSizeGrip*>(child);
  return hidden;
}

// The height of the status bar's panes: the bar is made no taller, so that
// the status bar keeps its height and the view above it its size (a view
// of another size would make its picture anew).
int PaneHeight(const QStatusBar& status) {
  int height = 0;
  for (const QWidget* child : status.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!qobject_cast<const QSizeGrip*>(child)) height = std::max(height, child->height());
  return height;
}

}  // namespace

void PumpPendingMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SetHostWindow(QMainWindow* window) { HostWindow() = window; }

std::string FormatHostMessage(const char* format, va_list values) {
  if (!format) return {};
  char buffer[4096];
  ScopedCLocale cLocale;
  std::vsnprintf(buffer, sizeof buffer, format, values);
  return buffer;
}

// --- CLongOperation ---

CLongOperation::CLongOperation(const QString& text, bool start) : text_(text) {
  if (start) Start();
}

CLongOperation::~CLongOperation() {
  if (started_) End();
}

void CLongOperation::Start() {
  if (started_) End();
  ShowText(text_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  started_ = true;
}

void CLongOperation::SetText(const QString& text) {
  text_ = text;
  ShowText(text);
}

void CLongOperation::SetPos(int percent) {
  if (!started_) Start();
  QApplication::changeOverrideCursor(Qt::WaitCursor);
  if (percent < 0) return;
  if (!bar_) CreateProgressBar();
  if (bar_) bar_->setValue(percent);
}

void CLongOperation::End() {
  if (!started_) return;
  if (bar_) {
    if (QStatusBar* status = HostStatusBar()) RemoveFromStatusBar(*status, bar_);
    delete bar_.data();
  }
  // The status bar's own text when nothing runs ("Ready") shows again.
  if (QStatusBar* status = HostStatusBar()) status->clearMessage();
  QApplication::restoreOverrideCursor();
  started_ = false;
}

int CLongOperation::BarValue() const { return bar_ ? bar_->value() : -1; }

void CLongOperation::ShowText(const QString& text) {
  QStatusBar* status = HostStatusBar();
  if (!status) return;
  status->showMessage(text);
  // Laying the panes out anew (a bar added or taken away) has the status
  // bar show the widgets its message hides, a moment later (a queued call):
  // the message is shown anew after that.
  QMetaObject::invokeMethod(
      status,
      [status, text] {
        if (status->currentMessage() != text) return;
        status->clearMessage();
        status->showMessage(text);
      },
      Qt::QueuedConnection);
}

// The bar takes the room the text leaves at the end of the first pane, at
// most 200 pixels; with less than 20 there is none.
void CLongOperation::CreateProgressBar() {
  QStatusBar* status = HostStatusBar();
  if (!status) return;
  const QFontMetrics metrics(status->font());
  int left = status->contentsRect().left();
  if (!text_.isEmpty()) left += TextEnd(metrics, text_);
  // The first pane ends where the other panes begin.
  int right = status->contentsRect().right() + 1;
  for (const QWidget* pane : PanesBesideTheMessage(*status)) right = std::min(right, pane->x());
  const int room = right - left;
  if (room < kLeastBarWidth) return;
  // First of the panes that stay, after the widgets the message hides: the
  // first pane now ends where the bar begins.
  const int index = HiddenWidgetCount(*status);
  const int paneHeight = PaneHeight(*status);
  auto* bar = new QProgressBar(status);
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  bar->setFixedWidth(std::min(room, kMaxBarWidth));
  if (paneHeight > 0) bar->setMaximumHeight(paneHeight);
  status->insertPermanentWidget(index, bar);
  bar->show();
  // The layout leaves room between the panes: the bar gives up what the
  // text needs of it, or goes when less than 20 pixels are left.
  status->layout()->activate();
  const int overlap = text_.isEmpty() ? 0 : TextEnd(metrics, text_) - bar->x();
  if (overlap > 0 && bar->width() - overlap < kLeastBarWidth) {
    RemoveFromStatusBar(*status, bar);
    delete bar;
    return;
  }
  if (overlap > 0) bar->setFixedWidth(bar->width() - overlap);
  bar_ = bar;
  ShowText(text_);
}

// --- InternalGUI ---

std::uint32_t InternalGUI::Release() {
  const std::uint32_t left = --count_;
  if (left == 0) delete this;
  return left;
}

void InternalGUI::Error(const char* format, ...) {
  va_list values;
  va_start(values, format);
  const std::string text = FormatHostMessage(format, values);
  va_end(values);
  ShowBox(QMessageBox::Critical, QStringLiteral("Error"), text);
}

void InternalGUI::Warning(const char* format, ...) {
  va_list values;
  va_start(values, format);
  const std::string text = FormatHostMessage(format, values);
  va_end(values);
  ShowBox(QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void InternalGUI::BeginProgress(std::uint32_t) {
  operation_.reset();
  operation_ = std::make_unique<CLongOperation>(kPleaseWait, true);
  PumpPendingMessages();
}

void InternalGUI::SetProgress(double fraction) {
  if (!operation_) return;
  operation_->SetText(kPleaseWait);
  operation_->SetPos(static_cast<int>(fraction * 100.0));
  PumpPendingMessages();
}

void InternalGUI::EndProgress() {
  if (!operation_) return;
  operation_.reset();
  PumpPendingMessages();
}

namespace {

InternalGUI*& AuxGUI() {
  static InternalGUI* services = nullptr;
  return services;
}

}  // namespace

InternalGUI::~InternalGUI() {
  // The one object's last reference went: the next GetAuxGUI makes another
  // rather than hand out this one.
  if (AuxGUI() == this) AuxGUI() = nullptr;
}

InternalGUI* GetAuxGUI() {
  InternalGUI*& services = AuxGUI();
  if (!services) services = new CSimpleAuxGUI;
  return services;
}

}  // namespace gem
