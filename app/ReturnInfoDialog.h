#pragma once
// CReturnInfoDialog: the "Detailed data" dialog of one cut-quality measure:
// its total and its values for the whole crown and the table alone, in the
// static view and tilted, each in its grade's colour, and a link to the
// measure's help page. The results are read once, when the dialog starts.

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

#include "quality/QualityResult.h"

namespace gem {

class DialogStatic;

class CReturnInfoDialog : public QDialog {
public:
  // The results the dialog shows, 0 (the total) to 4.
  static constexpr int kShownResults = 5;
  // The measure number before SetMeasure: the fish eye's.
  static constexpr std::int32_t kDefaultMeasure = 7;

  explicit CReturnInfoDialog(QWidget* parent = nullptr);

  // Before the dialog runs; the measure is not copied and must outlive it.
  void SetMeasure(std::int32_t measureNumber, const QualityMeasure* measure);

  // Title, cells, zonality and zone texts, pictures; exec calls it before
  // the dialog shows.
  void OnInitDialog();
  int exec() override;

  // The title of a measure: its line of the measure titles, or the error
  // text for a number outside 0 to 7.
  static QString MeasureTitle(std::int32_t measureNumber);
  // The text of a result's cell; the total's stands on one line.
  static QString CellText(const QualityResult& result, bool total);

  DialogStatic* Cell(int result) const { return cells_[static_cast<std::size_t>(result)]; }
  DialogStatic* Link() const { return link_; }
  QString FirstZoneText() const { return firstZone_; }
  // Opens the measure's help page (the link and the help picture).
  void OpenMeasureHelp() const;

private:
  void DoDataExchange();

  std::array<DialogStatic*, kShownResults> cells_{};
  DialogStatic* link_ = nullptr;
  QString firstZone_;
  QString secondZone_;
  std::int32_t measureNumber_ = kDefaultMeasure;
  const QualityMeasure* measure_ = nullptr;
};

}  // namespace gem
