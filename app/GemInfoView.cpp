#include "app/GemInfoView.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "app/CommandIds.h"
#include "app/GemReport.h"
#include "document/GemDocument.h"

namespace gem {
namespace {

// The report aligns its values with one tab after the longer labels and two
// after the shorter ones. A tab stop between the widest short label and the
// narrowest long one, and more than half the widest long one, lines them all
// up at the second stop.
const char* const kShortLabels[] = {
    "  Weight:", "  Table:", "  Crown:", "  Pavilion:", "  Girdle:", "  Culet:", "  Twist:"};
const char* const kLongLabels[] = {
    "  Shape and cut:", "  Dimensions:",   "  Total Depth:",   "  Measurements:",
    "  Crown angle:",   "  Upper angle:",  "  Star angle:",    "  Pavilion angle:",
    "  Halves angle:",  "  Total height:", "  Crown height:",  "  Pavilion depth:",
    "  Girdle bezel:",  "  Girdle bone:",  "  Girdle valley:", "  Star:Upper ratio:"};
constexpr double kTabGap = 6.0;

}  // namespace

CGemInfoView::CGemInfoView(CGemDoc* document, std::function<int()> shownViewCommand, QWidget* parent)
    : ShellView(kCommandViewReport, parent),
      document_(document),
      shownViewCommand_(std::move(shownViewCommand)),
      text_(new QPlainTextEdit(this)) {
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setFont(QFont());
  text_->setGeometry(rect());
  SetTabStops();
  RefreshReport();
}

CGemInfoView::~CGemInfoView() {
  if (document_ && document_->GetActiveView() == this) document_->SetActiveView(nullptr);
}

void CGemInfoView::SetTabStops() {
  const QFontMetricsF metrics(text_->font());
  double widestShort = 0.0, widestLong = 0.0;
  for (const char* label : kShortLabels) widestShort = std::max(widestShort, metrics.horizontalAdvance(label));
  for (const char* label : kLongLabels) widestLong = std::max(widestLong, metrics.horizontalAdvance(label));
  text_->setTabStopDistance(std::ceil(std::max(widestShort, widestLong / 2.0) + kTabGap));
}

void CGemInfoView::RefreshReport() {
  if (!shownViewCommand_ || shownViewCommand_() != kCommandViewReport) return;
  const std::string report = document_ ? BuildGemReport(document_->GetCutModel(), document_->GetMaterial())
                                       : BuildGemReport(nullptr, nullptr);
  text_->setPlainText(QString::fromStdString(report));
}

void CGemInfoView::resizeEvent(QResizeEvent* event) {
  ShellView::resizeEvent(event);
  text_->setGeometry(rect());
}

}  // namespace gem
