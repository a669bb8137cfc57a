#include "app/FileDialogSize.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

#include "app/WindowPlacement.h"
#include "platform/Settings.h"

namespace gem {
namespace {

// Room for a name of this many average characters in the first column.
constexpr int kNameCharacters = 40;
// The height as a share of the width, as the desktop's own file dialogs.
constexpr double kHeightPerWidth = 0.62;
// The dialog's frames, the list's margins and its scroll bar.
constexpr int kFrameAllowance = 80;

// Samples as wide as what the size, type and date columns show.
constexpr const char* kColumnSamples[] = {"999.99 KiB", "Tar archive file", "31 Dec 2026 23:59:59"};
constexpr int kNameColumn = 0;
constexpr int kColumnCount = 4;

// The width at which the list shows its four columns uncut beside the
// side bar of places.
int WidthForColumns(const QFileDialog& dialog) {
  const QFontMetrics metrics = dialog.fontMetrics();
  int width = kFrameAllowance + metrics.averageCharWidth() * kNameCharacters;
  if (const auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
    width += places->sizeHint().width();
  const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  const QHeaderView* header = list ? list->header() : nullptr;
  int column = 1;
  for (const char* sample : kColumnSamples) {
    const int headerWidth = header && column < header->count() ? header->sectionSizeHint(column) : 0;
    width += std::max(headerWidth, metrics.horizontalAdvance(QString::fromLatin1(sample)) + metrics.height());
    ++column;
  }
  return width;
}

// The size, type and date columns as wide as what they show, the name
// column the rest of the list's width, so that none is cut while the list
// has room.
void FitColumns(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list || list->header()->count() < kColumnCount) return;
  QHeaderView* header = list->header();
  header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  for (int column = kNameColumn + 1; column < kColumnCount; ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

QSize FirstSize(const QFileDialog& dialog) {
  const int width = WidthForColumns(dialog);
  return {width, std::max(dialog.sizeHint().height(), static_cast<int>(width * kHeightPerWidth))};
}

}  // namespace

void FitFileDialog(QFileDialog& dialog) {
  dialog.setViewMode(QFileDialog::Detail);
  const Settings& settings = AppSettings();
  const int keptWidth = settings.GetInt(WindowPlacement::kSection, kFileDialogWidthKey, 0);
  const int keptHeight = settings.GetInt(WindowPlacement::kSection, kFileDialogHeightKey, 0);
  QSize size = keptWidth > 0 && keptHeight > 0 ? QSize(keptWidth, keptHeight) : FirstSize(dialog);
  // Never larger than the screen it opens on.
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  if (screen) size = size.boundedTo(screen->availableGeometry().size());
  dialog.resize(size);
  FitColumns(dialog);
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog] {
    Settings& kept = AppSettings();
    kept.SetInt(WindowPlacement::kSection, kFileDialogWidthKey, dialog.width());
    kept.SetInt(WindowPlacement::kSection, kFileDialogHeightKey, dialog.height());
  });
}

}  // namespace gem
