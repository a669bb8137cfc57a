/*
 * Checks how FitFileDialog sizes a Qt file dialog, on first use and after the user has resized
 * one. Each test gets a fresh fixture with its own in-memory settings and a temporary folder
 * holding one long-named file. ShownDialog builds, fits and shows a dialog of that folder, and the
 * settings carry a size from one dialog to the next.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fstream>

#include "app/FileDialogSize.h"
#include "app/WindowPlacement.h"
#include "platform/Settings.h"
#include "tests/app/AppTestSupport.h"

namespace gem {
namespace {

class FileDialogSize : public ::testing::Test {
protected:
  void SetUp() override {
    InstallSettings(&settings_);
    std::ofstream(folder_.filePath("a stone with a long descriptive name.gem").toStdString()) << "gem";
  }
  // The settings are a member of the fixture, so they are uninstalled before it is destroyed.
  void TearDown() override { InstallSettings(nullptr); }

  // A dialog of the folder, fitted, shown and with its files listed.
  std::unique_ptr<QFileDialog> ShownDialog() {
    auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Open"), folder_.path());
    // The tests look up the tree view by name, which only Qt's own dialog has.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    FitFileDialog(*dialog);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTreeView* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    EXPECT_NE(list, nullptr);
    // The file model fills in the background, so wait for the one file from SetUp. A failed EXPECT
    // does not return, hence the null check.
    EXPECT_TRUE(app_test::WaitFor([&] { return list && list->model()->rowCount(list->rootIndex()) == 1; }, 5000));
    app_test::Pump(50);
    return dialog;
  }

  MemorySettings settings_;
  QTemporaryDir folder_;
};

TEST_F(FileDialogSize, AtFirstEveryColumnOfTheListShowsItsTextUncut) {
  std::unique_ptr<QFileDialog> dialog = ShownDialog();
  const auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(list, nullptr);
  const QHeaderView* header = list->header();
  ASSERT_GE(header->count(), 4);
  const QModelIndex file = list->model()->index(0, 0, list->rootIndex());
  for (int column = 0; column < 4; ++column) {
    SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
    EXPECT_FALSE(header->isSectionHidden(column));
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
    EXPECT_LE(right, list->viewport()->width());
    const QString text = file.siblingAtColumn(column).data().toString();
    EXPECT_GE(header->sectionSize(column), list->fontMetrics().horizontalAdvance(text)) << text.toStdString();
  }
}

TEST_F(FileDialogSize, TheSizeADialogIsLeftAtIsTheNextOnesSize) {
  {
    // The block destroys the first dialog before the settings are read.
    std::unique_ptr<QFileDialog> dialog = ShownDialog();
    dialog->resize(743, 571);
    ASSERT_TRUE(app_test::WaitFor([&] { return dialog->size() == QSize(743, 571); }, 5000));
    dialog->reject();
  }
  // The default of 0 makes a missing key fail.
  EXPECT_EQ(settings_.GetInt(WindowPlacement::kSection, kFileDialogWidthKey, 0), 743);
  EXPECT_EQ(settings_.GetInt(WindowPlacement::kSection, kFileDialogHeightKey, 0), 571);
  std::unique_ptr<QFileDialog> next = ShownDialog();
  EXPECT_EQ(next->size(), QSize(743, 571));
}

}  // namespace
}  // namespace gem
