/*
 * Builds the dialog once from its template and recolours its pictures at each exec, just before
 * the modal loop starts.
 */
#include "app/FeatureInfoDialog.h"

#include <QPushButton>

#include "app/BitmapColours.h"
#include "app/DialogTemplate.h"
#include "app/WindowsColours.h"
#include "app/res/DialogTemplates.h"

namespace gem {

CFeatureInfoDialog::CFeatureInfoDialog(QWidget* parent) : QDialog(parent) {
  BuildFromTemplate(*this, kFishEyeDialogTemplate);
  setWindowTitle(QStringLiteral("Fish eye"));
  // Null when the template has no push button of that number; the dialog then gets no default
  // button here.
  if (auto* close = DialogItem<QPushButton>(*this, kDialogOk)) {
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
  }
}

void CFeatureInfoDialog::OnInitDialog() {
  RecolourDlgItemBitmap(*this, kFishEyeFirstPicture, kBitmapKeyColour,
                        SystemWindowsColour(*this, SystemColour::kButtonFace));
}

// Showing the dialog by show() or open() would bypass this and leave the pictures' background as
// it was.
int CFeatureInfoDialog::exec() {
  OnInitDialog();
  return QDialog::exec();
}

}  // namespace gem
