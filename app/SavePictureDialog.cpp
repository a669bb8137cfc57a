#include "app/SavePictureDialog.h"

#include <QFileDialog>

#include "app/FileDialogSize.h"

namespace gem {

std::optional<ChosenPicture> ChoosePictureFile(QWidget* parent) {
  const QString jpegFilter = QStringLiteral("JPEG files (*.jpg)");
  const QString bmpFilter = QStringLiteral("BMP files (*.bmp)");
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({jpegFilter, bmpFilter});
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  FitFileDialog(dialog);
  // A name typed without an extension takes the selected filter's, so that
  // the dialog asks about overwriting the file that will be written.
  const auto formatOf = [bmpFilter](const QString& filter) {
    return filter == bmpFilter ? PictureFormat::kBmp : PictureFormat::kJpeg;
  };
  const auto followFilter = [&dialog, formatOf](const QString& filter) {
    dialog.setDefaultSuffix(QString::fromLatin1(PictureExtension(formatOf(filter))));
  };
  followFilter(jpegFilter);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ChosenPicture{dialog.selectedFiles().front().toStdString(), formatOf(dialog.selectedNameFilter())};
}

}  // namespace gem
