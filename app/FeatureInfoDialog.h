#pragma once
// CFeatureInfoDialog: the "Fish eye" dialog, a fixed explanation of the
// fish-eye measure with two pictures of it, opened from the cut-quality
// form.

#include <QDialog>

namespace gem {

class CFeatureInfoDialog : public QDialog {
public:
  explicit CFeatureInfoDialog(QWidget* parent = nullptr);

  // Makes the pictures' grey background the dialog's face colour; exec
  // calls it before the dialog shows.
  void OnInitDialog();
  int exec() override;
};

}  // namespace gem
