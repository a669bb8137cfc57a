#include "app/HelpPages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"
#include "platform/strings/CutQualityStringIds.h"

namespace gem {

std::string HelpPagePath(std::string_view page) {
  const bool plainName = !page.empty() && page.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos &&
                         page != "." && page != "..";
  if (!plainName) return {};
  // The program's folder, whatever the current folder is.
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  return folder + std::string(ResourceString(kHelpFolderText)) + std::string(page);
}

bool IsPageOfHelpFolder(const std::string& path) {
  if (path.empty()) return false;
  const QFileInfo file(QString::fromStdString(path));
  if (!file.isFile()) return false;
  // A link in the folder that leads out of it is no page of it.
  const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  return !folder.isEmpty() && QFileInfo(file.canonicalFilePath()).absolutePath() == folder;
}

bool OpenHelpPage(std::string_view page) {
  const std::string path = HelpPagePath(page);
  if (!IsPageOfHelpFolder(path)) return false;
  // The desktop may take a moment to start the browser.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  QApplication::restoreOverrideCursor();
  return opened;
}

bool OpenHelpPage(std::uint32_t pageStringId) {
  return OpenHelpPage(ResourceString(static_cast<int>(pageStringId)));
}

}  // namespace gem
