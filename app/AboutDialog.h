#pragma once
// The About box: the program's picture and name, its version and build
// day, a notice, the credits in light grey and a link to the program's
// help pages, on white.

#include <QDialog>
#include <QLabel>

#include "app/AppVersion.h"

namespace gem {

class CAboutDlg : public QDialog {
public:
  explicit CAboutDlg(const AppVersion& version, QWidget* parent = nullptr);

  // The product line: the name, "Version 2.0.5 (build 55)" and the build
  // day, one per line.
  static QString ProductLine(const AppVersion& version);

  QLabel* ProductLabel() const { return product_; }
  QLabel* LinkLabel() const { return link_; }

private:
  QLabel* product_;
  QLabel* link_;
};

}  // namespace gem
