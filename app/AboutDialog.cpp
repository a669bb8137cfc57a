/*
 * Builds the About box and its clickable help link. The constructor lays labels and an OK button
 * out in a grid on a white palette. ProductLine joins the product name, the version it is handed
 * and the build day compiled into the program. The link is a label styled as a hyperlink, and a
 * click on it goes straight to OpenHelpPage without passing through the dialog.
 */
#include "app/AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpPages.h"
#include "app/res/Icons.h"
#include "app/res/ResourceIds.h"
#include "platform/StringTable.h"
#include "platform/strings/DocumentMessageIds.h"

namespace gem {
namespace {

constexpr char kProductName[] = "Velmora Travenmoor";
constexpr char kNotice[] =
    "Shows a cut gemstone as it looks under a chosen lighting,\n"
    "reports its shape, weight and proportions,\n"
    "and estimates how well it is cut.";
constexpr char kCredits[] = "Pictures drawn with OpenGL on Mesa, windows by Qt,\nJPEG files by libjpeg-turbo.";
constexpr char kLinkText[] = "The help pages of this program";
const QColor kLinkColour(0, 0, 255);         // blue
const QColor kCreditsColour(208, 208, 208);  // light grey
constexpr int kPictureSide = 64;

// A label that follows its link when clicked: the help index of the
// program's own folder; the program beeps when it cannot be opened.
class HelpLink : public QLabel {
public:
  // The getters give read-only access to font and palette, so a copy of each is changed and set
  // back.
  explicit HelpLink(QWidget* parent) : QLabel(QString::fromLatin1(kLinkText), parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kLinkColour);
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    const std::string_view page = ResourceString(kHelpIndexPageText);
    if (!OpenHelpPage(page)) QApplication::beep();
  }
};

}  // namespace

QString CAboutDlg::ProductLine(const AppVersion& version) {
  return QString::fromLatin1(kProductName) + "\n" + QString::fromStdString(FormatVersionLine(version)) + "\n" +
         QString::fromStdString(ProgramBuildDate());
}

CAboutDlg::CAboutDlg(const AppVersion& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Travenmoor"));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  // Every widget made here has the dialog as its parent, which deletes it; nothing is freed by
  // hand.
  auto* picture = new QLabel(this);
  picture->setPixmap(ApplicationIcon().pixmap(kPictureSide, kPictureSide));
  product_ = new QLabel(ProductLine(version), this);
  auto* notice = new QLabel(QString::fromLatin1(kNotice), this);
  auto* credits = new QLabel(QString::fromLatin1(kCredits), this);
  // The grey goes on this label's own palette, so the other texts keep their colours.
  QPalette grey = credits->palette();
  grey.setColor(QPalette::WindowText, kCreditsColour);
  credits->setPalette(grey);
  link_ = new HelpLink(this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  // The picture spans rows 0 to 2 of the left column, beside the product text, notice and link.
  // The credits follow in row 3, and the button row takes both columns.
  layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(product_, 0, 1);
  layout->addWidget(notice, 1, 1);
  layout->addWidget(link_, 2, 1);
  layout->addWidget(credits, 3, 1);
  layout->addWidget(buttons, 4, 0, 1, 2);
}

}  // namespace gem
