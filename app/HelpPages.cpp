#include "app/HelpPages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"
#include "platform/strings/CutQualityStringIds.h"

namespace gem {

std::string HelpPagePath(std::string_view page) {
  const bool plainName = !page.empty() &&
                         page.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && page != "." &&
                         page != "..";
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

std::string UnopenedHelpPageText(std::string_view page, const std::string& path) {
  if (path.empty()) return "The help page \"" + std::string(page) + "\" could not be found.";
  if (!IsPageOfHelpFolder(path)) return "The help page could not be found. It belongs at\n" + path;
  return "The help page could not be opened: no program to show web pages is set up on this desktop. "
         "The page is the file\n" +
         path;
}

bool OpenHelpPage(std::string_view page) {
  const std::string path = HelpPagePath(page);
  bool opened = false;
  if (IsPageOfHelpFolder(path)) {
    // The desktop may take a moment to start the browser.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    opened = QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    QApplication::restoreOverrideCursor();
  }
  // Asked for a page, the user sees either the page or why not, and where
  // the page is to be read some other way.
  if (!opened) ShowMessage(UnopenedHelpPageText(page, path), MessageIcon::kExclamation);
  return opened;
}

bool OpenHelpPage(std::uint32_t pageStringId) {
  return OpenHelpPage(ResourceString(static_cast<int>(pageStringId)));
}

}  // namespace gem
