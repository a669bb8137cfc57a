#pragma once
// Takes the local files the program asks the desktop to open (help pages),
// in place of the desktop, for as long as it lives.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <vector>

namespace gem::app_test {

class DesktopUrlCatcher : public QObject {
  Q_OBJECT
public:
  DesktopUrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  ~DesktopUrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  std::vector<QUrl> urls;
public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace gem::app_test
