// The desktop program: the application object started on the command line
// (a ".gem" file to open, or none for the default brilliant), then the
// message loop until the main window closes.

#include <QApplication>

#include "app/GemApp.h"
#include "app/res/Icons.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setWindowIcon(gem::ApplicationIcon());
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  gem::CGemApp program;
  if (!program.InitInstance(arguments)) return 1;
  const int result = QApplication::exec();
  program.ExitInstance();
  return result;
}
