/*
 * Shows one quality measure in a dialog whose controls come from a template. The constructor
 * builds the controls and keeps pointers to the result cells and the link, SetMeasure stores the
 * measure's number and address, and exec lets OnInitDialog turn these into texts and colours
 * before the event loop starts. SetMeasure therefore has to come before exec. Clicks on the link
 * and on the help picture both end in OpenMeasureHelp, which picks the page by the same stored
 * number.
 */
#include "app/ReturnInfoDialog.h"

#include <QPushButton>

#include "app/BitmapColours.h"
#include "app/DialogControls.h"
#include "app/DialogTemplate.h"
#include "app/HelpPages.h"
#include "app/QtText.h"
#include "app/WindowsColours.h"
#include "app/res/DialogTemplates.h"
#include "platform/CLocaleText.h"
#include "platform/StringTable.h"
#include "platform/strings/CutQualityStringIds.h"

namespace gem {
namespace {

constexpr char kBadMeasureTitle[] = "??? ERROR! please reoprt this error to developers";
// The last valid number, itself included, so 0 to 7 stand for eight lines of the titles text.
constexpr std::int32_t kLastMeasureNumber = 7;

bool IsContrast(std::int32_t m) { return m == kContrastRaw || m == kContrastNorm; }
// The measures whose zonality is shown: the two light returns.
bool ShowsZonality(std::int32_t m) { return m == kLightReturnMono || m == kLightReturnStereo; }

}  // namespace

CReturnInfoDialog::CReturnInfoDialog(QWidget* parent) : QDialog(parent) {
  BuildFromTemplate(*this, kDetailDialogTemplate);
  setWindowTitle(QStringLiteral("Detailed data"));
  for (int i = 0; i < kShownResults; ++i)
    cells_[static_cast<std::size_t>(i)] = DialogItem<DialogStatic>(*this, kResultCells[i]);
  // Like the cells, this may be null, so each use tests it first.
  link_ = DialogItem<DialogStatic>(*this, kDetailLink);
  if (auto* close = DialogItem<QPushButton>(*this, kDialogOk)) {
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
  }
  // The link and the help picture open the measure's page, under a hand.
  if (link_) {
    link_->setCursor(Qt::PointingHandCursor);
    link_->SetClicked([this] { OpenMeasureHelp(); });
  }
  if (auto* help = DialogItem<DialogPicture>(*this, kDetailHelpPicture)) {
    help->setCursor(Qt::PointingHandCursor);
    help->SetClicked([this] { OpenMeasureHelp(); });
  }
}

void CReturnInfoDialog::SetMeasure(std::int32_t measureNumber, const QualityMeasure* measure) {
  measureNumber_ = measureNumber;
  measure_ = measure;
}

QString CReturnInfoDialog::MeasureTitle(std::int32_t m) {
  if (m < 0 || m > kLastMeasureNumber) return QString::fromLatin1(kBadMeasureTitle);
  // With the text "A\nB\nC" and m = 1, the loop drops "A\n" and the cut at the next newline leaves
  // "B".
  QString titles = ResourceText(kMeasureTitlesText);
  // The first m lines go; with fewer lines than that, the last one stays.
  for (std::int32_t i = 0; i < m; ++i) titles = titles.mid(titles.indexOf('\n') + 1);
  // On the last line indexOf gives -1, and left(-1) returns the whole string, so that line needs
  // no newline at its end.
  return titles.left(titles.indexOf('\n'));
}

QString CReturnInfoDialog::CellText(const QualityResult& result, bool total) {
  QString text;
  // A computed 1.234 with the text "Good" gives " 1.23 " and "Good" on two lines. A state other
  // than computed or not computed gives a lone "?", without the result's text.
  if (result.state == kComputed)
    text = QString::fromStdString(FormatCLocaleString(" %.2f \n", result.value)) +
           QString::fromStdString(result.text);
  else if (result.state == kNotComputed) text = QStringLiteral(" - \n") + QString::fromStdString(result.text);
  else return QStringLiteral("?");
  // Replaces each newline, those inside the result's own text included.
  if (total) text.replace('\n', QStringLiteral("   "));
  return text;
}

void CReturnInfoDialog::OnInitDialog() {
  const QString title = MeasureTitle(measureNumber_);
  setWindowTitle(title);
  if (link_) link_->SetText(link_->Text() + title);
  // Without a measure the loop ends at once and the cells keep the template's texts.
  for (int i = 0; i < kShownResults && measure_; ++i) {
    DialogStatic* cell = cells_[static_cast<std::size_t>(i)];
    if (!cell) continue;
    const QualityResult& result = measure_->results[static_cast<std::size_t>(i)];
    cell->SetText(CellText(result, i == kOverallResult));
    // Each cell in its grade's colour; every other text a near black.
    cell->SetTextColour(ToQColor(result.colour));
  }
  if (!ShowsZonality(measureNumber_)) {
    for (int id : kZonalityControls)
      if (QWidget* control = FindDialogItem(*this, id)) control->hide();
  }
  // Both zone texts must be set before DoDataExchange, which copies them into the labels.
  firstZone_ = IsContrast(measureNumber_) ? QStringLiteral("Internal") : QStringLiteral("Whole crown");
  secondZone_ = IsContrast(measureNumber_) ? QStringLiteral("Border") : QStringLiteral("Table only");
  DoDataExchange();
  // Pixels in the key colour take the button face colour, so the picture's background blends into
  // the dialog.
  RecolourDlgItemBitmap(*this, kDetailFirstPicture, kBitmapKeyColour,
                        SystemWindowsColour(*this, SystemColour::kButtonFace));
}

void CReturnInfoDialog::DoDataExchange() {
  if (auto* first = DialogItem<DialogStatic>(*this, kFirstZoneLabel)) first->SetText(firstZone_);
  if (auto* second = DialogItem<DialogStatic>(*this, kSecondZoneLabel)) second->SetText(secondZone_);
}

// The filling hangs on this override: QDialog's show() and open() do not go through exec.
int CReturnInfoDialog::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CReturnInfoDialog::OpenMeasureHelp() const {
  // Measures 0 to 4 have a page each.
  if (measureNumber_ < 0 || measureNumber_ > kMeasurePageTextLast - kMeasurePageTextFirst) return;
  OpenHelpPage(static_cast<std::uint32_t>(kMeasurePageTextFirst + measureNumber_));
}

}  // namespace gem
