#include "app/HelpPages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/ProgramFolder.h"

namespace gem {

std::string HelpPagePath(std::string_view page) {
  const bool plainName = !page.empty() && page.find('/') == std::string_view::npos && page != "." && page != "..";
  if (!plainName) return {};
  std::string path = std::string(kHelpFolder) + "/" + std::string(page);
  ResolvePathInProgramFolder(path);
  return path;
}

bool OpenHelpPage(std::string_view page) {
  const std::string path = HelpPagePath(page);
  if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace gem
