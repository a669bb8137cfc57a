/*
 * Saves pictures as BMP and JPEG files and checks the bytes on disk, what an outside decoder makes
 * of them, the messages a failed save gives, and which names are left in the folder afterwards.
 * The fixture gives each test an empty folder and records messages, so both can be compared
 * exactly. Later tests go below the two writers to the replacing file: they cut it short by a size
 * limit, kill its process, or let two of them overlap. The message sink, the size limit and the
 * signal handler belong to the whole process, so whatever sets one puts it back. The last tests
 * need no folder and check the in-place pixel helpers.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/PictureFiles.h"
#include "app/ReplacingFile.h"
#include "optics/device/BitmapLayout.h"
#include "platform/Messages.h"
#include "tests/app/AppTestSupport.h"

namespace gem {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class PictureFiles : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("gem-picture-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder's name depends only on the seed and the test's name, so an interrupted run may
    // have left one of the same name. Its files would upset the exact folder listings below.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    InstallMessageSink(&messages_);
  }
  void TearDown() override {
    // The sink is a member of the fixture, so it is uninstalled here, before the fixture is
    // destroyed and the installed pointer dangles.
    InstallMessageSink(nullptr);
    fs::remove_all(folder_);
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // Hidden names are listed too, which is how left-over temporary files show up. The order is
  // unspecified, so callers that expect several names sort them first.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }
  // A file that cannot be opened gives an empty vector, so callers check the size before they
  // index.
  static std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Reads a little-endian number, as BMP headers store them. The top byte is widened to unsigned
  // before its shift, because as an int a value of 128 or more would be shifted into the sign bit.
  // The caller sees to it that four bytes are there.
  static std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
  }
  static std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
  }

  fs::path folder_;
  app_test::RecordingSink messages_;
};

// A bitmap in the program's layout whose pixels differ one from another.
std::vector<std::uint8_t> PatternBitmap(int width, int height) {
  // Zeroed first, so that padding bytes at the end of a row, which the loops don't reach, have a
  // known value.
  std::vector<std::uint8_t> bitmap(BitmapBytes(width, height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bitmap.data() + y * BitmapRowBytes(width) + 3 * x;
      p[0] = static_cast<std::uint8_t>(10 * x + 1);  // blue
      p[1] = static_cast<std::uint8_t>(20 * y + 2);  // green
      p[2] = static_cast<std::uint8_t>(x * y + 3);   // red
    }
  }
  return bitmap;
}

// Four pixels of 3 bytes make rows of 12 bytes, already a multiple of 4, so the file is 54 header
// bytes and 2 x 12 pixel bytes: 78.
TEST_F(PictureFiles, AFourByTwoBmpHasTheHeadersAndThePixelsAsTheyAre) {
  const std::vector<std::uint8_t> bitmap = PatternBitmap(4, 2);
  ASSERT_EQ(WriteBmpFile(Path("small.bmp"), 4, 2, bitmap.data(), kSavedPicturePixelsPerMetre), 1);
  const std::vector<std::uint8_t> file = Bytes(Path("small.bmp"));
  ASSERT_EQ(file.size(), 78u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  struct Field {
    std::size_t at;
    int bytes;
    std::uint32_t value;
  };
  // Offset 2 holds the file's size, 10 the start of the pixels, 14 the size of the second header,
  // 18 and 22 width and height, 26 the planes, 28 the bits per pixel, 34 the pixel bytes (24), 38
  // and 42 the resolution. A positive height means the rows run bottom-up, as the bitmap's do, so
  // they can be written unturned.
  for (const Field& f : {Field{2, 4, 78}, Field{6, 4, 0}, Field{10, 4, 54}, Field{14, 4, 40}, Field{18, 4, 4},
                         Field{22, 4, 2}, Field{26, 2, 1}, Field{28, 2, 24}, Field{30, 4, 0}, Field{34, 4, 24},
                         Field{38, 4, 2835}, Field{42, 4, 2835}, Field{46, 4, 0}, Field{50, 4, 0}}) {
    SCOPED_TRACE(f.at);
    EXPECT_EQ(f.bytes == 4 ? U32(file, f.at) : U16(file, f.at), f.value);
  }
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.end()), bitmap);
  // 2835 pixels per metre is 72 dots per inch.
  EXPECT_NEAR(2835 * 0.0254, 72.0, 0.01);
}

TEST_F(PictureFiles, SavedBmpFilesDecodeToTheBitmapWithAnOutsideDecoder) {
  // Rows of 12, 15 and 21 bytes of colour need 0, 1 and 3 bytes of padding in a BMP. A writer that
  // got the padding wrong would shear the picture at 5 and 7 but pass at 4.
  for (int width : {4, 5, 7}) {
    SCOPED_TRACE(width);
    const int height = 3;
    const std::vector<std::uint8_t> bitmap = PatternBitmap(width, height);
    ASSERT_EQ(WriteBmpFile(Path("pattern.bmp"), width, height, bitmap.data(), 2835), 1);
    QImage image(QString::fromStdString(Path("pattern.bmp")));
    // An image that fails to load is null and has size 0 x 0, so this stops the test before any
    // pixel is read.
    ASSERT_EQ(image.size(), QSize(width, height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Row 0 of the bitmap is the bottom of the picture.
        const std::uint8_t* p = bitmap.data() + (height - 1 - y) * BitmapRowBytes(width) + 3 * x;
        EXPECT_EQ(image.pixel(x, y), qRgb(p[2], p[1], p[0])) << x << "," << y;
      }
    }
  }
}

TEST_F(PictureFiles, JpegFilesAreBaselineAtTheQualityAskedForAndDecodeCloseToThePicture) {
  const int width = 16, height = 8;
  std::vector<std::uint8_t> rgb(width * height * 3);
  // One flat colour leaves no detail for the compression to lose, so the decoded pixels may differ
  // only by rounding, hence the tolerance of 2 below.
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 200;
    rgb[i + 1] = 120;
    rgb[i + 2] = 40;
  }
  ASSERT_EQ(WriteJpegFile(Path("flat.jpg"), rgb.data(), width, height, 95), 1u);
  const std::vector<std::uint8_t> file = Bytes(Path("flat.jpg"));
  ASSERT_GT(file.size(), 4u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  EXPECT_EQ(file[file.size() - 2], 0xFF);
  EXPECT_EQ(file.back(), 0xD9);
  // Walk the markers up to the scan.
  bool jfif = false, baseline = false;
  std::vector<int> firstQuantisers;
  // Each segment is 0xFF, a marker byte and a big-endian length that counts its own two bytes but
  // not the marker, so the next one starts 2 + length further on. The walk ends at the scan
  // (0xDA), where compressed data follows. The bound keeps the four bytes read here inside the
  // file.
  for (std::size_t at = 2; at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA;) {
    const int marker = file[at + 1];
    const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
    if (marker == 0xE0)
      jfif = std::string(file.begin() + at + 4, file.begin() + at + 9) == std::string("JFIF\0", 5);
    // 0xC0 opens a baseline frame. A progressive file would have 0xC2 instead and leave the flag
    // false. The height is stored before the width.
    if (marker == 0xC0) {
      baseline = true;
      EXPECT_EQ(file[at + 4], 8);  // precision
      EXPECT_EQ(file[at + 5] << 8 | file[at + 6], height);
      EXPECT_EQ(file[at + 7] << 8 | file[at + 8], width);
      EXPECT_EQ(file[at + 9], 3);  // components
    }
    // A segment may hold one table or several, each an identifying byte and 64 one-byte entries,
    // so 65 bytes apart. With two tables the length is 2 + 2 x 65 = 132, and t takes the values at
    // + 4 and at + 69. Both tables are found whether they share a segment or not.
    if (marker == 0xDB) {
      for (std::size_t t = at + 4; t < at + 2 + length; t += 65) firstQuantisers.push_back(file[t + 1]);
    }
    at += 2 + length;
  }
  EXPECT_TRUE(jfif);
  EXPECT_TRUE(baseline);
  // The library's scaling for quality q >= 50 is 200 - 2q = 10 %: the first
  // entries of the standard tables, 16 and 17, become (16 x 10 + 50) / 100
  // = 2 and (17 x 10 + 50) / 100 = 2.
  EXPECT_EQ(firstQuantisers, (std::vector<int>{2, 2}));

  QImage image(QString::fromStdString(Path("flat.jpg")));
  ASSERT_EQ(image.size(), QSize(width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb p = image.pixel(x, y);
      EXPECT_NEAR(qRed(p), 200, 2);
      EXPECT_NEAR(qGreen(p), 120, 2);
      EXPECT_NEAR(qBlue(p), 40, 2);
    }
  }
}

// What either writer says when the picture cannot be saved at path.
std::string UnsavedText(const std::string& path, const char* reason) {
  return "The picture cannot be saved in \"" + path + "\": " + reason + ".";
}

TEST_F(PictureFiles, APictureThatCannotBeCreatedSaysWhereAndWhyAndWritesNothing) {
  // Places no one can write, root included: a folder that is not there, and
  // one whose parent is a regular file.
  std::ofstream(Path("a file")) << "not a folder";
  struct Case {
    const char* folder;
    const char* reason;  // the system's text of ENOENT and ENOTDIR
  };
  // At width 4 the rows have no padding, so the same 48 bytes serve as the bitmap for one writer
  // and as packed pixels for the other.
  const std::vector<std::uint8_t> bitmap = PatternBitmap(4, 4);
  for (const Case& c : {Case{"no-such-folder", "No such file or directory"}, Case{"a file", "Not a directory"}}) {
    for (const char* name : {"picture.bmp", "picture.jpg"}) {
      SCOPED_TRACE(std::string(c.folder) + "/" + name);
      const std::string path = Path(c.folder) + "/" + name;
      messages_.texts.clear();
      const bool written = std::string(name).ends_with("bmp") ? WriteBmpFile(path, 4, 4, bitmap.data(), 2835) == 1
                                                              : WriteJpegFile(path, bitmap.data(), 4, 4, 95) == 1;
      EXPECT_FALSE(written);
      // Comparing the whole list also checks that one failure gives one message, not several.
      EXPECT_EQ(messages_.texts, std::vector<std::string>{UnsavedText(path, c.reason)});
    }
  }
  // No temporary file may remain beside the target's folder either.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"a file"});
  // Nothing to write makes no file and no message.
  messages_.texts.clear();
  EXPECT_EQ(WriteJpegFile(Path("none.jpg"), nullptr, 4, 4, 95), 0u);
  EXPECT_EQ(WriteJpegFile(Path("none.jpg"), bitmap.data(), 0, 4, 95), 0u);
  EXPECT_EQ(WriteBmpFile(Path("none.bmp"), 4, 0, bitmap.data(), 2835), 0);
  EXPECT_TRUE(messages_.texts.empty());
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"a file"});
}

// While alive, no file of this process may grow beyond limit bytes (writes
// past it fail instead of raising a signal).
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t limit) {
    // The default action of SIGXFSZ ends the process, so it is ignored before the limit is
    // lowered. A write past the limit then fails with EFBIG.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    // Only the soft limit is lowered. A process without privileges cannot raise a lowered hard
    // limit again, and the destructor has to restore the old value.
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The reverse of the constructor's order: the limit is lifted while the signal is still
    // ignored.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(PictureFiles, AWriteThatFailsHalfWayLeavesTheFileTheUserHadAndNoPartOfTheNewOne) {
  const std::string precious = "the user's own picture";
  for (const char* name : {"old.bmp", "old.jpg"}) {
    std::ofstream(Path(name), std::ios::binary) << precious;
  }
  const int width = 200, height = 200;
  // Noise hardly compresses, so the JPEG passes the 1000-byte limit as the BMP of 54 + 120,000
  // bytes does. The fixed seed gives the same noise on each run. Rows of 600 bytes need no
  // padding, so the buffer suits both writers.
  std::vector<std::uint8_t> noise(BitmapBytes(width, height));
  std::mt19937 random(7);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  {
    // The limit holds for this block only, since the last part of the test writes the same picture
    // in full.
    FileSizeLimit limit(1000);
    EXPECT_EQ(WriteBmpFile(Path("old.bmp"), width, height, noise.data(), 2835), 0);
    EXPECT_EQ(WriteJpegFile(Path("old.jpg"), noise.data(), width, height, 95), 0u);
  }
  for (const char* name : {"old.bmp", "old.jpg"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> kept = Bytes(Path(name));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), precious);
  }
  std::vector<std::string> names = FolderNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"old.bmp", "old.jpg"}));
  // Each failed save says so, as one on a full disk does: EFBIG's text.
  EXPECT_EQ(messages_.texts, (std::vector<std::string>{UnsavedText(Path("old.bmp"), "File too large"),
                                                       UnsavedText(Path("old.jpg"), "File too large")}));

  // Without the limit the same writes replace the old files.
  EXPECT_EQ(WriteBmpFile(Path("old.bmp"), width, height, noise.data(), 2835), 1);
  EXPECT_EQ(Bytes(Path("old.bmp")).size(), 54 + noise.size());
  // The file that took the old one's place must still be readable by its owner.
  EXPECT_EQ(fs::status(Path("old.bmp")).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

// A child process starts to replace target, writes part of the new file,
// says so and is killed there, as a program killed while it saves is.
void KillAWriterHalfWay(const std::string& target, ReplacingFile::Temporary kind) {
  // The child reports through this pipe once its part is written, so the parent kills it at a
  // known point and not after a guessed delay.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    ReplacingFile file(target, kind);
    static const char kPart[] = "the first part of a new picture";
    // The flush moves the bytes from the stream's buffer into the file. Without it the child could
    // die with nothing written yet.
    const bool wrote = file.IsOpen() && std::fwrite(kPart, 1, sizeof kPart, file.Stream()) == sizeof kPart &&
                       std::fflush(file.Stream()) == 0;
    const char answer = wrote ? 'w' : 'f';
    // _exit ends the child without running destructors or the test program's own exit work, which
    // belong to the parent.
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    // pause returns after a handled signal, hence the loop. The child never leaves this block, so
    // the destructor of file does not run and cannot tidy up.
    for (;;) pause();
  }
  // With the parent's copy of the write end closed, read returns 0 if the child dies without
  // answering. Otherwise it would wait for ever.
  close(ready[1]);
  char answer = 0;
  const ssize_t got = read(ready[0], &answer, 1);
  close(ready[0]);
  // The child is killed and waited for before got is checked, so a failed check does not leave it
  // paused in the background.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(got, 1);
  EXPECT_EQ(answer, 'w');
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Whether unnamed files work depends on the file system as well as the system headers, so the
// folder itself is tried. The file opened here has no name and vanishes when it is closed.
bool FolderTakesUnnamedFiles(const fs::path& folder) {
#ifdef O_TMPFILE
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
#else
  return false;
#endif
}

TEST_F(PictureFiles, AWriterKilledHalfWayLeavesNoFileButTheOldPicture) {
  const std::string precious = "the user's own picture";
  const std::string target = Path("picture.jpg");
  const std::vector<std::uint8_t> rgb(8 * 8 * 3, 200);
  for (ReplacingFile::Temporary kind :
       {ReplacingFile::Temporary::kUnnamedWherePossible, ReplacingFile::Temporary::kHidden}) {
    const bool unnamed =
        kind == ReplacingFile::Temporary::kUnnamedWherePossible && FolderTakesUnnamedFiles(folder_);
    SCOPED_TRACE(unnamed ? "unnamed" : "hidden");
    std::ofstream(target, std::ios::binary) << precious;
    KillAWriterHalfWay(target, kind);
    const std::vector<std::uint8_t> kept = Bytes(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), precious);
    // An unnamed file goes with its writer; a hidden one stays until the
    // next save of the picture.
    EXPECT_EQ(FolderNames().size(), unnamed ? 1u : 2u);
    // The next save must also clear away the hidden file the killed writer left, so that the
    // picture is again the only name in the folder.
    EXPECT_EQ(WriteJpegFile(target, rgb.data(), 8, 8, 95), 1u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"picture.jpg"});
    EXPECT_EQ(QImage(QString::fromStdString(target)).size(), QSize(8, 8));
  }
}

TEST_F(PictureFiles, TheHiddenFileOfAWriteInProgressStaysWhileAnotherWriteOfThePictureRuns) {
  const std::string target = Path("picture.bmp");
  // Another picture's left-over hidden file is none of its business.
  std::ofstream(Path(".other.bmp.AbCdEf")) << "left over";
  // Held open across the second writer's whole life. Opening a writer may clear left-over hidden
  // files of the same picture, and this one must be recognised as still in use.
  ReplacingFile first(target, ReplacingFile::Temporary::kHidden);
  ASSERT_TRUE(first.IsOpen());
  ASSERT_FALSE(first.TemporaryPath().empty());
  {
    // This writer is never committed, so its end must leave the target, and the first writer's
    // file, as they were.
    ReplacingFile second(target);
    ASSERT_TRUE(second.IsOpen());
    EXPECT_TRUE(fs::exists(first.TemporaryPath()));
  }
  EXPECT_TRUE(fs::exists(first.TemporaryPath()));
  std::fputs("complete", first.Stream());
  EXPECT_TRUE(first.Commit());
  std::vector<std::string> names = FolderNames();
  std::sort(names.begin(), names.end());
  // The uncommitted writer left nothing behind, and the first one's hidden name has become the
  // picture's.
  EXPECT_EQ(names, (std::vector<std::string>{".other.bmp.AbCdEf", "picture.bmp"}));
  const std::vector<std::uint8_t> written = Bytes(target);
  EXPECT_EQ(std::string(written.begin(), written.end()), "complete");
}

// Saves a small picture to target in a child process that an alarm ends.
bool SavesWithoutHanging(const std::string& target) {
  const std::vector<std::uint8_t> bitmap = PatternBitmap(4, 2);
  return app_test::RunsWithoutHanging([&] { return WriteBmpFile(target, 4, 2, bitmap.data(), 2835) == 1; });
}

TEST_F(PictureFiles, ASaveLeavesHiddenNamesThatAreNoRegularFileOfTheUsersUnopenedAndInPlace) {
  const std::string target = Path("picture.bmp");
  // A FIFO blocks whoever opens it until a writer comes.
  ASSERT_EQ(mkfifo(Path(".picture.bmp.Fifo01").c_str(), 0600), 0);
  // A link to a regular file of the user's, which is no temporary file.
  std::ofstream(Path("kept.txt")) << "the user's own text";
  fs::create_symlink(Path("kept.txt"), Path(".picture.bmp.Link01"));
  // A real left-over of ours, which goes.
  std::ofstream(Path(".picture.bmp.Stale1")) << "left by a writer that has gone";
  // Another user's file (only root can give one away).
  constexpr uid_t kAnotherUser = 4242;
  // Giving a file to another user takes root's rights, so this case is set up and checked only
  // when the test runs as root.
  const bool mayGiveAway = geteuid() == 0;
  if (mayGiveAway) {
    std::ofstream(Path(".picture.bmp.Other1")) << "another user's";
    ASSERT_EQ(chown(Path(".picture.bmp.Other1").c_str(), kAnotherUser, getegid()), 0);
  }

  ASSERT_TRUE(SavesWithoutHanging(target));

  // symlink_status looks at the name itself. status would follow the link and report the type of
  // kept.txt.
  EXPECT_EQ(fs::symlink_status(Path(".picture.bmp.Fifo01")).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::symlink_status(Path(".picture.bmp.Link01")).type(), fs::file_type::symlink);
  // An unchanged size shows that the link was not followed and its target truncated.
  EXPECT_EQ(fs::file_size(Path("kept.txt")), std::string("the user's own text").size());
  // This name is alike in form but an ordinary file of the user's own. Its removal proves that the
  // clean-up ran, so the names that stayed were spared on purpose.
  EXPECT_FALSE(fs::exists(Path(".picture.bmp.Stale1")));
  if (mayGiveAway) {
    EXPECT_EQ(fs::symlink_status(Path(".picture.bmp.Other1")).type(), fs::file_type::regular);
  }
  EXPECT_EQ(Bytes(target).size(), 54u + BitmapBytes(4, 2));
}

// The arguments are the bytes in a row and the number of rows. With three rows of two bytes the
// outer rows change places and the middle one stays; four rows check an even count. No rows counts
// as success, a null pointer as failure.
TEST(PicturePixels, FlipImageRowsReversesTheRowsInPlace) {
  std::vector<std::uint8_t> rows = {1, 1, 2, 2, 3, 3};
  EXPECT_EQ(FlipImageRows(rows.data(), 2, 3), 1u);
  EXPECT_EQ(rows, (std::vector<std::uint8_t>{3, 3, 2, 2, 1, 1}));
  std::vector<std::uint8_t> one = {9, 8, 7};
  EXPECT_EQ(FlipImageRows(one.data(), 3, 1), 1u);
  EXPECT_EQ(one, (std::vector<std::uint8_t>{9, 8, 7}));
  std::vector<std::uint8_t> four = {1, 2, 3, 4};
  EXPECT_EQ(FlipImageRows(four.data(), 1, 4), 1u);
  EXPECT_EQ(four, (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(FlipImageRows(four.data(), 1, 0), 1u);
  EXPECT_EQ(FlipImageRows(nullptr, 3, 2), 0u);
}

// Each pixel is three bytes: 1, 2, 3 becomes 3, 2, 1, with the middle byte, green, left alone.
TEST(PicturePixels, SwapRedBlueExchangesTheOuterBytesOfEveryPixel) {
  std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(SwapRedBlue(pixels.data(), 2, 1), 1u);
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(SwapRedBlue(nullptr, 2, 1), 0u);
}

}  // namespace
}  // namespace gem
