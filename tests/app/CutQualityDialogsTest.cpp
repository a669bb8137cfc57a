// The cut-quality form's parts on their own: the detail and fish-eye
// dialogs, the hover button of the result lines, the recolouring of the
// pictures and the help pages' folder.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <array>
#include <string>
#include <vector>

#include "app/BitmapColours.h"
#include "app/DialogControls.h"
#include "app/DialogTemplate.h"
#include "app/FeatureInfoDialog.h"
#include "app/HelpPages.h"
#include "app/ReturnInfoDialog.h"
#include "app/TrackLookButton.h"
#include "app/WindowsColours.h"
#include "app/res/Bitmaps.h"
#include "app/res/DialogTemplates.h"
#include "platform/ProgramFolder.h"
#include "quality/GradeBands.h"
#include "tests/app/DesktopUrlCatcher.h"

namespace gem {
namespace {

// The grey that marks a bitmap's background and that recolouring replaces. The face colour of the
// running style may be this same grey, and then recolouring changes nothing, so the checks that no
// key grey is left run only when the two differ.
const QColor kKeyGrey(192, 192, 192);

// Colours compared as the 8-bit values pictures hold.
int CountColour(const QImage& image, const QColor& colour) {
  // Both sides of the comparison carry an alpha of 255 for opaque pixels, since QColor::rgb()
  // gives an opaque value, so a pixel with any transparency is not counted. A null image has no
  // pixels and gives 0, so a count of 0 alone does not show that a picture was loaded; the tests
  // pair it with a count above 0 or a null check.
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour.rgb();
  return n;
}

// The grade text comes from GradeFromScore itself, so tests that build their expected text with it
// follow any change of the grade limits. The literal texts in the cell test below are what hold
// the wording for a score of 1.02.
std::string Grade(double value) {
  WindowsColour colour;
  std::string text;
  GradeFromScore(value, colour, text);
  return text;
}

// The file names of the pages the desktop was asked to open.
std::vector<QString> PageNames(const app_test::DesktopUrlCatcher& catcher) {
  // Just the last part of each path is kept, so comparisons do not depend on where the program's
  // folder is. An address that is not a local file would appear as an empty name and still count
  // as one opened page.
  std::vector<QString> names;
  for (const QUrl& url : catcher.urls) names.push_back(QFileInfo(url.toLocalFile()).fileName());
  return names;
}

// A measure as the estimator has it after the first pass: the total so
// far, the two views from above computed, the tilted ones not yet.
QualityMeasure FirstPassOnly() {
  // Results 3 and 4 are left untouched on purpose: they stand for the tilted views, and the detail
  // dialog has to show them as not computed. The total is set as provisional, which makes its line
  // read "so far..." rather than a grade.
  QualityMeasure m;
  m.results[kOverallResult].SetProvisionalValue(1.04);
  m.results[kFirstPassWholeCrown].SetValue(1.06);
  m.results[kFirstPassTableOnly].SetValue(0.90);
  return m;
}

TEST(DetailDialog, TheTitleIsTheMeasuresLineOfTheTitlesOrTheErrorText) {
  // Numbers past the last title fall in two ranges: 5 and 7 keep the last line that was read,
  // while -1 and 8 are outside the accepted numbers and give the error text. The cases sit on both
  // sides of each limit, so a shifted bound shows here.
  const std::pair<int, const char*> cases[] = {
      {-1, "??? ERROR! please reoprt this error to developers"},
      {0, "Light return (mono)"},
      {1, "Light return (stereo)"},
      {2, "Dark zone (mono)"},
      {3, "Contrast (raw)"},
      {4, "Contrast (norm)"},
      // Fewer lines than the number: the last one stays.
      {5, "Contrast (norm)"},
      {7, "Contrast (norm)"},
      {8, "??? ERROR! please reoprt this error to developers"},
  };
  for (auto [m, title] : cases) {
    SCOPED_TRACE(m);
    EXPECT_EQ(CReturnInfoDialog::MeasureTitle(m), title);
  }
}

TEST(DetailDialog, CellsShowValueAndGradeOrADashAndTheTotalOnOneLine) {
  // The same computed and fresh results are used both as a cell and as the total, so the only
  // difference between those cases is the layout: a cell breaks the line between value and grade,
  // the total puts spaces there.
  QualityResult computed;
  computed.SetValue(1.02);
  const QualityResult fresh;
  QualityResult provisional;
  // 0.955 has no exact binary form and the nearest value lies just below it, so with two decimals
  // it shows as 0.95 and not 0.96.
  provisional.SetProvisionalValue(0.955);
  struct Case {
    const char* name;
    QualityResult result;
    bool total;
    const char* text;
  };
  const Case cases[] = {
      {"computed", computed, false, " 1.02 \n[Very Good]"},
      {"computed total", computed, true, " 1.02    [Very Good]"},
      {"not computed", fresh, false, " - \nnot computed"},
      {"not computed total", fresh, true, " -    not computed"},
      {"so far", provisional, true, " 0.95    so far..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CReturnInfoDialog::CellText(c.result, c.total), c.text);
  }
}

TEST(DetailDialog, AMeasureOfTheFirstPassShowsItsValueSoFarAndDashesForTheTiltedViews) {
  const QualityMeasure measure = FirstPassOnly();
  // The dialog is given the measure by address, so the measure is declared first and outlives it.
  // OnInitDialog is called directly because the dialog is never shown here; the texts, colours and
  // positions can be read without a window on the screen.
  CReturnInfoDialog dialog;
  dialog.SetMeasure(kLightReturnMono, &measure);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.windowTitle(), "Light return (mono)");
  EXPECT_EQ(dialog.Cell(0)->Text(), " 1.04    so far...");
  EXPECT_EQ(dialog.Cell(1)->Text(), QString::fromStdString(" 1.06 \n" + Grade(1.06)));
  EXPECT_EQ(dialog.Cell(2)->Text(), QString::fromStdString(" 0.90 \n" + Grade(0.90)));
  EXPECT_EQ(dialog.Cell(3)->Text(), " - \nnot computed");
  EXPECT_EQ(dialog.Cell(4)->Text(), " - \nnot computed");
  // Each cell in its result's grade colour.
  EXPECT_EQ(dialog.Cell(0)->TextColour(), ToQColor(measure.results[0].colour));
  EXPECT_EQ(dialog.Cell(2)->TextColour(), ToQColor(measure.results[2].colour));
  // The total is provisional yet still coloured by its value, so it must differ from the fixed
  // dark grey of a result that was not computed.
  EXPECT_NE(dialog.Cell(0)->TextColour(), dialog.Cell(3)->TextColour());
  EXPECT_EQ(dialog.Cell(3)->TextColour(), QColor(64, 64, 64));
  // The cells are where the template puts them: the total on top, the
  // static view left of the tilted one, the whole crown above the table.
  EXPECT_LT(dialog.Cell(0)->y(), dialog.Cell(1)->y());
  // Positions are compared with each other instead of with pixel numbers, so the test holds
  // whatever the font or scale makes of the template. Together the checks describe a grid: cell 0
  // on top, then 1 beside 3, and 2 beside 4 below them.
  EXPECT_LT(dialog.Cell(1)->x(), dialog.Cell(3)->x());
  EXPECT_LT(dialog.Cell(1)->y(), dialog.Cell(2)->y());
  EXPECT_EQ(dialog.Cell(2)->x(), dialog.Cell(1)->x());
  EXPECT_EQ(dialog.Cell(4)->y(), dialog.Cell(2)->y());
}

TEST(DetailDialog, ZonalityOnlyForTheLightReturnsAndZoneNamesByMeasure) {
  const QualityMeasure measure = FirstPassOnly();
  struct Case {
    int m;
    bool zonality;
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{0, true, "Whole crown", "Table only"}, Case{1, true, "Whole crown", "Table only"},
                        Case{2, false, "Whole crown", "Table only"}, Case{3, false, "Internal", "Border"},
                        Case{4, false, "Internal", "Border"}}) {
    SCOPED_TRACE(c.m);
    CReturnInfoDialog dialog;
    dialog.SetMeasure(c.m, &measure);
    dialog.OnInitDialog();
    // The dialog is not shown, so isVisible() would be false for every control.
    // isVisibleTo(&dialog) tells whether the control would appear if the dialog did, which is what
    // hiding the zonality controls changes.
    for (int id : kZonalityControls) EXPECT_EQ(FindDialogItem(dialog, id)->isVisibleTo(&dialog), c.zonality) << id;
    if (c.zonality) {
      EXPECT_EQ(DialogItem<DialogStatic>(dialog, 1017)->Text(), "n / i");
      EXPECT_EQ(DialogItem<DialogStatic>(dialog, 1018)->Text(), "n / i");
    }
    EXPECT_EQ(dialog.FirstZoneText(), c.first);
    EXPECT_EQ(DialogItem<DialogStatic>(dialog, kFirstZoneLabel)->Text(), c.first);
    EXPECT_EQ(DialogItem<DialogStatic>(dialog, kSecondZoneLabel)->Text(), c.second);
  }
}

TEST(DetailDialog, TheZoneNamesStandClearOfTheirValuesAndShowWhole) {
  const QualityMeasure measure = FirstPassOnly();
  // One measure for each pair of zone names is enough: 0 has "Whole crown" and "Table only", 3 has
  // "Internal" and "Border".
  for (int m : {0, 3}) {
    SCOPED_TRACE(m);
    CReturnInfoDialog dialog;
    dialog.SetMeasure(m, &measure);
    dialog.OnInitDialog();
    for (auto [label, value] :
         {std::pair{kFirstZoneLabel, kResultCells[1]}, std::pair{kSecondZoneLabel, kResultCells[2]}}) {
      const auto* name = DialogItem<DialogStatic>(dialog, label);
      const QWidget* cell = FindDialogItem(dialog, value);
      SCOPED_TRACE(name->Text().toStdString());
      // QRect::right() is the last column inside the rectangle, so a label from x = 10 with width
      // 50 ends at 59 and passes beside a cell that starts at 60. The check rules out overlap, not
      // touching.
      EXPECT_LT(name->geometry().right(), cell->geometry().left());
      // Every word of the name is inside its control.
      const QRect needed = name->fontMetrics().boundingRect(QRect(0, 0, name->contentsRect().width(), 1000),
                                                            Qt::TextWordWrap, name->Text());
      // The text is wrapped to the label's width with ample height. A single word too long for the
      // line makes the needed box wider than the label, and too many lines make it higher, so both
      // checks are needed.
      EXPECT_LE(needed.width(), name->contentsRect().width());
      EXPECT_LE(needed.height(), name->contentsRect().height());
    }
  }
}

TEST(DetailDialog, TheLinkAndTheHelpPictureOpenTheMeasuresPage) {
  app_test::DesktopUrlCatcher catcher;
  const QualityMeasure measure;
  const char* pages[] = {"l_ret.htm", "l_ret.htm", "ll_mono.htm", "ll_stereo.htm", "contrast.htm"};
  for (int m = 0; m < 5; ++m) {
    SCOPED_TRACE(m);
    // Emptied for each measure, so the list compared below holds only the pages opened by this
    // dialog's two clicks.
    catcher.urls.clear();
    CReturnInfoDialog dialog;
    dialog.SetMeasure(m, &measure);
    dialog.OnInitDialog();
    dialog.show();
    EXPECT_EQ(dialog.Link()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(dialog.Link(), Qt::LeftButton);
    QTest::mouseClick(FindDialogItem(dialog, kDetailHelpPicture), Qt::LeftButton);
    // One entry comes from the link and one from the help picture, so a click that opened nothing,
    // or opened its page twice, would fail as well as one that opened the wrong page.
    EXPECT_EQ(PageNames(catcher), (std::vector<QString>{pages[m], pages[m]}));
  }
  // A measure without a page of its own opens nothing.
  catcher.urls.clear();
  CReturnInfoDialog fishEye;
  fishEye.SetMeasure(kFishEye, &measure);
  fishEye.OnInitDialog();
  fishEye.OpenMeasureHelp();
  EXPECT_TRUE(catcher.urls.empty());
}

TEST(FishEyeDialog, ExplainsTheEffectWithItsPicturesOnTheFaceColour) {
  CFeatureInfoDialog dialog;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.windowTitle(), "Fish eye");
  const QColor face = SystemColourOf(dialog, SystemColour::kButtonFace);
  for (int id : {1044, 1045}) {
    SCOPED_TRACE(id);
    const QImage& bitmap = DialogItem<DialogPicture>(dialog, id)->Bitmap();
    ASSERT_FALSE(bitmap.isNull());
    // With a face colour equal to the key grey the recoloured background is still counted as grey,
    // so the check would fail for a correct picture.
    if (face != kKeyGrey) {
      EXPECT_EQ(CountColour(bitmap, kKeyGrey), 0);
    }
    // This shows that the background was really turned into the face colour; a count of 0 greys
    // would also hold for a picture that never had any.
    EXPECT_GT(CountColour(bitmap, face), 0);
  }
  bool explained = false;
  for (QWidget* child : dialog.findChildren<QWidget*>()) {
    // The text is looked for among all static controls rather than by a control number, so it may
    // move to another control without breaking the test.
    if (auto* text = dynamic_cast<DialogStatic*>(child))
      explained |= text->Text() == "The fisheye effect is\n a reflection of the girdle\n on the opposite side";
  }
  EXPECT_TRUE(explained);
}

// A window with two groups of pictures, the first entered in its middle.
constexpr DialogControl kTwoGroups[] = {
    {10, ControlKind::kPicture, nullptr, 149, {0, 0, 10, 10}, kStyleGroup},
    {11, ControlKind::kStaticText, "text", 0, {0, 10, 10, 10}, kStyleNone},
    {12, ControlKind::kPicture, nullptr, 153, {0, 20, 10, 10}, kStyleNone},
    {20, ControlKind::kPicture, nullptr, 176, {20, 0, 10, 10}, kStyleGroup},
};

TEST(BitmapColours, TheGroupWalkRecoloursEveryPictureOfTheGroupAndNoOther) {
  QWidget window;
  BuildDialogControls(window, kTwoGroups, 40, 40);
  // A control with kStyleGroup begins a group that runs until the next such control: 10, 11 and 12
  // form one, 20 another. The walk wraps round inside the group, so after 12 comes 10, and a group
  // of one leads back to itself. The recolouring needs this wrap to reach pictures that stand
  // before the control it starts from.
  EXPECT_EQ(NextDialogGroupItem(window, FindDialogItem(window, 12)), FindDialogItem(window, 10));
  EXPECT_EQ(NextDialogGroupItem(window, FindDialogItem(window, 20)), FindDialogItem(window, 20));
  const WindowsColour to = RgbColour(1, 2, 3);
  // The start is the text control 11, which has no bitmap itself; pictures 10 and 12 on either
  // side of it must both change.
  RecolourDlgItemBitmap(window, 11, kBitmapKeyColour, to);
  for (auto [id, recoloured] : {std::pair{10, true}, std::pair{12, true}, std::pair{20, false}}) {
    SCOPED_TRACE(id);
    const QImage& bitmap = DialogItem<DialogPicture>(window, id)->Bitmap();
    // The comparison works in both directions: for 10 and 12 no key grey may be left, while for 20
    // some must still be there.
    EXPECT_EQ(CountColour(bitmap, kKeyGrey) == 0, recoloured);
    EXPECT_EQ(CountColour(bitmap, ToQColor(to)) > 0, recoloured);
  }
  // No such control: nothing happens.
  RecolourDlgItemBitmap(window, 99, kBitmapKeyColour, to);
}

TEST(BitmapColours, OnlyPixelsOfExactlyTheColourAreReplaced) {
  QImage image(3, 1, QImage::Format_RGB32);
  image.setPixelColor(0, 0, QColor(192, 192, 192));
  // One step away in blue only, so any tolerance in the comparison would turn this pixel red too.
  image.setPixelColor(1, 0, QColor(192, 192, 193));
  image.setPixelColor(2, 0, QColor(192, 192, 192));
  ReplaceBitmapColour(image, RgbColour(192, 192, 192), RgbColour(255, 0, 0));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(1, 0), QColor(192, 192, 193));
  EXPECT_EQ(image.pixelColor(2, 0), QColor(255, 0, 0));
  // Red is the low byte of the colour value.
  EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
  // Blue sits in the third byte, so pure blue is 0xFF0000 here, the reverse of the order in QRgb.
  EXPECT_EQ(ToWindowsColour(QColor(0, 0, 255)), 0xFF0000u);
  QImage none;
  ReplaceBitmapColour(none, 0, 1);
  EXPECT_TRUE(none.isNull());
}

// --- the hover button ---

class TrackLookButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    window_.resize(300, 60);
    // The window is the button's parent and deletes it, so the fixture keeps a plain pointer and
    // has no clean-up of its own.
    button_ = new CTrackLookButton(&window_);
    button_->setGeometry(10, 10, 240, 24);
    button_->setText("Light return mono:   1.00   [Very Good]");
    ASSERT_TRUE(button_->SetBitmaps(175, 151, 0));
    button_->SetLayout(CTrackLookButton::kBitmapLeft);
    window_.show();
    // The mouse tests need a window that is really on the screen. A failed ASSERT in SetUp keeps
    // the test's body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  QImage Grab() const { return button_->grab().toImage(); }
  // Where a bitmap of the button's content starts, with the content moved
  // by shift.
  QPoint BitmapOrigin(const QImage& bitmap, int shift) const {
    // The bitmap is centred in the height between the insets. For a button 24 high and a bitmap 20
    // high the inset cancels out: inset + (24 - 2 * inset - 20) / 2 is 2, so the bitmap starts at
    // row 2, or at row 3 when the content is shifted by 1.
    const int contentHeight = button_->height() - 2 * CTrackLookButton::kInsetY;
    return QPoint(CTrackLookButton::kInsetX + shift,
                  CTrackLookButton::kInsetY + shift + (contentHeight - bitmap.height()) / 2);
  }
  bool ShowsBitmap(const QImage& picture, const QImage& bitmap, int shift) const {
    const QPoint at = BitmapOrigin(bitmap, shift);
    // QImage's comparison takes images of different formats as different, so the bitmap is first
    // brought to the format of the grabbed picture.
    return picture.copy(QRect(at, bitmap.size())) == bitmap.convertToFormat(picture.format());
  }
  QRgb Edge(const QImage& picture, bool topLeft) const {
    // One corner pixel stands for each half of the frame: top left for the upper and left edges,
    // bottom right for the lower and right ones.
    return topLeft ? picture.pixel(0, 0) : picture.pixel(picture.width() - 1, picture.height() - 1);
  }

  QWidget window_;
  CTrackLookButton* button_ = nullptr;
};

TEST_F(TrackLookButtonTest, TheMouseOverRaisesItPressingSinksItLeavingFlattensIt) {
  const QRgb face = SystemColourOf(*button_, SystemColour::kButtonFace).rgb();
  const QRgb light = SystemColourOf(*button_, SystemColour::kButtonHighlight).rgb();
  const QRgb shadow = SystemColourOf(*button_, SystemColour::kButtonShadow).rgb();
  // Raised and pressed differ in the frame only by swapping these two colours, so with equal ones
  // the checks below would prove nothing.
  ASSERT_NE(light, shadow);
  // Flat: no frame, the normal bitmap, its grey now the face colour.
  QImage picture = Grab();
  EXPECT_EQ(Edge(picture, true), face);
  EXPECT_EQ(Edge(picture, false), face);
  EXPECT_TRUE(ShowsBitmap(picture, button_->NormalBitmap(), 0));
  if (face != kKeyGrey.rgb()) {
    EXPECT_EQ(CountColour(button_->NormalBitmap(), kKeyGrey), 0);
  }
  ASSERT_NE(button_->NormalBitmap(), button_->HoverBitmap());

  QTest::mouseMove(button_, QPoint(100, 12));
  EXPECT_EQ(button_->GetLook(), CTrackLookButton::kRaised);
  EXPECT_TRUE(button_->IsHovered());
  picture = Grab();
  EXPECT_EQ(Edge(picture, true), light);
  EXPECT_EQ(Edge(picture, false), shadow);
  EXPECT_TRUE(ShowsBitmap(picture, button_->HoverBitmap(), 0));

  QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(100, 12));
  EXPECT_EQ(button_->GetLook(), CTrackLookButton::kPressed);
  EXPECT_TRUE(button_->hasFocus());
  picture = Grab();
  EXPECT_EQ(Edge(picture, true), shadow);
  EXPECT_EQ(Edge(picture, false), light);
  // Pressed, the content moves one pixel down and to the right.
  EXPECT_TRUE(ShowsBitmap(picture, button_->NormalBitmap(), 1));
  EXPECT_FALSE(ShowsBitmap(picture, button_->NormalBitmap(), 0));

  int clicks = 0;
  // Connected after the press, so only a click sent by the release is counted. The slot refers to
  // the local counter, which is good for this test alone; the next test gets a new button.
  QObject::connect(button_, &QAbstractButton::clicked, [&] { ++clicks; });
  QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(100, 12));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button_->GetLook(), CTrackLookButton::kRaised);
  // The look is raised again after the click, but the bitmap is the normal one and not the hover
  // one that was shown before the press.
  EXPECT_TRUE(ShowsBitmap(Grab(), button_->NormalBitmap(), 0));

  // The button covers x 10 to 249 and y 10 to 33 of the window, so (280, 50) is outside it in both
  // directions.
  QTest::mouseMove(&window_, QPoint(280, 50));
  EXPECT_EQ(button_->GetLook(), CTrackLookButton::kFlat);
  EXPECT_FALSE(button_->IsHovered());
  picture = Grab();
  EXPECT_EQ(Edge(picture, true), face);
  EXPECT_EQ(Edge(picture, false), face);
}

TEST_F(TrackLookButtonTest, DisabledItShowsItsTextEmbossedAndNoBitmap) {
  button_->setEnabled(false);
  const QImage picture = Grab();
  const QColor face = SystemColourOf(*button_, SystemColour::kButtonFace);
  const QColor light = SystemColourOf(*button_, SystemColour::kButtonHighlight);
  const QColor shadow = SystemColourOf(*button_, SystemColour::kButtonShadow);
  // No colour of the bitmaps shows (their stone is teal, or aqua lit).
  EXPECT_EQ(CountColour(picture, QColor(0, 128, 128)), 0);
  EXPECT_EQ(CountColour(picture, QColor(0, 255, 255)), 0);
  // The text in the shadow colour over a light copy.
  EXPECT_GT(CountColour(picture, shadow), 0);
  // Where the highlight equals the face colour, the light copy cannot be told from the background
  // and is not looked for.
  if (light != face) {
    EXPECT_GT(CountColour(picture, light), 0);
  }
  // The colour of the enabled text must be gone entirely, not just partly covered by the embossed
  // copies.
  EXPECT_EQ(CountColour(picture, ToQColor(button_->textColour)), 0);
}

TEST(TrackLookButton, LoadingStopsAtTheFirstBitmapThatIsMissing) {
  CTrackLookButton button;
  EXPECT_TRUE(button.LoadBitmaps(175, 151, 154));
  EXPECT_FALSE(button.DisabledBitmap().isNull());
  // A hover id of 0 leaves that bitmap empty.
  EXPECT_TRUE(button.LoadBitmaps(175, 0, 0));
  EXPECT_TRUE(button.HoverBitmap().isNull());
  // A missing hover bitmap: the normal one stays, the others are empty.
  EXPECT_FALSE(button.LoadBitmaps(175, 9999, 154));
  EXPECT_FALSE(button.NormalBitmap().isNull());
  EXPECT_TRUE(button.DisabledBitmap().isNull());
  // Here the first one is missing, so hover bitmap 151 stays empty although it could be loaded.
  EXPECT_FALSE(button.SetBitmaps(9999, 151, 0));
  EXPECT_TRUE(button.NormalBitmap().isNull());
  EXPECT_TRUE(button.HoverBitmap().isNull());
}

TEST(TrackLookButton, EveryPictureOfTheFormAndTheDialogsHasItsSizeAndTheKeyColour) {
  const std::pair<int, QSize> sizes[] = {{144, {23, 15}}, {145, {23, 15}}, {146, {23, 20}}, {151, {23, 20}},
                                         {152, {23, 20}}, {154, {23, 20}}, {158, {23, 20}}, {174, {23, 20}},
                                         {175, {23, 20}}, {190, {23, 20}}};
  for (auto [id, size] : sizes) {
    SCOPED_TRACE(id);
    const QImage bitmap = LoadBitmapResource(id);
    EXPECT_EQ(bitmap.size(), size);
    EXPECT_GT(CountColour(bitmap, kKeyGrey), 0);
  }
  for (int id : {143, 149, 150, 153, 155, 156, 157, 176, 178, 181, 184, 187, 189}) {
    SCOPED_TRACE(id);
    // A bitmap that cannot be loaded is null and counts 0, so this also checks that each of these
    // numbers exists.
    EXPECT_GT(CountColour(LoadBitmapResource(id), kKeyGrey), 0);
  }
  EXPECT_TRUE(LoadBitmapResource(9999).isNull());
}

// --- help pages ---

TEST(HelpPages, OnlyFilesOfTheHelpFolderItselfAreOpened) {
  QTemporaryDir root;
  QDir(root.path()).mkdir("help");
  const QString help = root.filePath("help");
  QFile page(help + "/page.htm");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<p>x</p>");
  page.close();
  QFile outside(root.filePath("outside.htm"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.close();
  // The link lies inside the help folder but leads to a file outside it. It must be refused, so
  // the check has to judge the place the path resolves to and not its spelling.
  ASSERT_TRUE(QFile::link(root.filePath("outside.htm"), help + "/link.htm"));
  EXPECT_TRUE(IsPageOfHelpFolder((help + "/page.htm").toStdString()));
  EXPECT_FALSE(IsPageOfHelpFolder((help + "/link.htm").toStdString()));
  EXPECT_FALSE(IsPageOfHelpFolder((help + "/missing.htm").toStdString()));
  // The folder itself exists but is no file, so it is not a page either.
  EXPECT_FALSE(IsPageOfHelpFolder(help.toStdString()));
  EXPECT_FALSE(IsPageOfHelpFolder(""));
  // Names are plain file names of the program's help folder.
  EXPECT_EQ(HelpPagePath("l_ret.htm"), ProgramFolder() + "/help/l_ret.htm");
  for (const char* name : {"../l_ret.htm", "sub/l_ret.htm", "..", ".", ""})
    EXPECT_EQ(HelpPagePath(name), "") << name;
  // The length is given because a view made from the literal alone would end at the zero byte and
  // be the acceptable name "a".
  EXPECT_EQ(HelpPagePath(std::string_view("a\0b", 3)), "");
}

TEST(HelpPages, EveryPageTheProgramOpensIsBesideIt) {
  for (const char* page :
       {"index.htm", "brilliance.htm", "l_ret.htm", "ll_mono.htm", "ll_stereo.htm", "contrast.htm"}) {
    SCOPED_TRACE(page);
    // HelpPagePath builds the path below ProgramFolder(), so the help folder has to be in place
    // there when the tests run.
    EXPECT_TRUE(IsPageOfHelpFolder(HelpPagePath(page)));
    QFile file(QString::fromStdString(HelpPagePath(page)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    // The opening and the closing tag are both looked for, so an empty page or one cut off before
    // its end fails.
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("</html>"));
  }
}

// --- pictures for people to look at ---

TEST(CutQualityDialogPictures, TheDialogsAsTheyOpen) {
  // The path is relative to the working directory. QImage and QPixmap do not create folders when
  // saving, so without this the saves below would fail; a folder that is already there is fine.
  QDir().mkpath("screenshots");
  QualityMeasure measure = FirstPassOnly();
  CReturnInfoDialog detail;
  detail.SetMeasure(kLightReturnMono, &measure);
  detail.OnInitDialog();
  detail.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&detail));
  EXPECT_TRUE(detail.grab().save("screenshots/detailed-data.png"));
  CFeatureInfoDialog fishEye;
  fishEye.OnInitDialog();
  fishEye.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fishEye));
  EXPECT_TRUE(fishEye.grab().save("screenshots/fish-eye.png"));
  // Every text of the dialogs is whole: none reaches past its dialog.
  for (QDialog* dialog : {static_cast<QDialog*>(&detail), static_cast<QDialog*>(&fishEye)}) {
    // A widget's geometry is in its parent's coordinates, so it can be compared with the dialog's
    // rectangle only for direct children.
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(dialog->rect().contains(child->geometry())) << DialogControlId(child);
  }
}

}  // namespace
}  // namespace gem
