// The compiled-in CIE tables against the CIE data files, and the white
// points and spectral locus they give against published values.

#include "colour/CieTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gem {

namespace {

// One row per data line, its values evenly spaced from startNm to endNm with both ends included.
// At() relies on both limits having been read from the file.
struct SpectralFile {
  double startNm = 0, endNm = 0;
  std::vector<std::vector<double>> rows;

  double At(int row, int nm) const {
    // n values span n - 1 intervals, so 81 values from 380 to 780 nm give 400 / 80 = 5 nm. A row
    // needs at least two values.
    const double step = (endNm - startNm) / (rows[row].size() - 1);
    // Rounding, not truncating, keeps a quotient such as 2.9999999 from picking the sample before.
    // There is no range check, so nm must lie within the file's limits.
    return rows[row][static_cast<size_t>(std::lround((nm - startNm) / step))];
  }
};

// A file that cannot be opened yields no rows, so callers assert the row count before they call
// At().
SpectralFile ReadSpectralFile(const std::string& name) {
  std::ifstream in(std::string(GEM_TEST_DATA_DIR) + "/cie/" + name);
  SpectralFile file;
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "BEGIN_DATA") {
      data = true;
    } else if (key == "END_DATA") {
      data = false;
    } else if (data) {
      // The line is parsed again from its start because its first number has already gone into
      // key. The classic locale keeps the decimal point a dot whatever the global locale is.
      std::istringstream values(line);
      values.imbue(std::locale::classic());
      std::vector<double> row;
      for (double v; values >> v;) row.push_back(v);
      file.rows.push_back(row);
    } else if (key == "SPECTRAL_START_NM") {
      words >> file.startNm;
    } else if (key == "SPECTRAL_END_NM") {
      words >> file.endNm;
    }
  }
  return file;
}

struct Tristimulus {
  double x, y, z;
};

// The white of an illuminant on the Y = 100 scale, summed at 5 nm over the
// compiled-in range.
Tristimulus WhitePoint(const double* spd) {
  Tristimulus t{0, 0, 0};
  // Index in the matching functions of the illuminants' first wavelength; a start 20 nm later
  // would give 4. Both tables must step by 5 nm.
  const int offset = (kCieIlluminantFirstNm - kCieCmfFirstNm) / 5;
  for (int i = 0; i < kCieIlluminantSamples; ++i) {
    t.x += spd[i] * CieCmfX[offset + i];
    t.y += spd[i] * CieCmfY[offset + i];
    t.z += spd[i] * CieCmfZ[offset + i];
  }
  // Dividing by the Y sum cancels the scale of the spectrum and the 5 nm step, so relative spectra
  // are enough.
  return {100 * t.x / t.y, 100.0, 100 * t.z / t.y};
}

TEST(CieTables, MatchTheDataFiles) {
  const SpectralFile cmf = ReadSpectralFile("CIE1931-2deg-XYZ.cmf");
  ASSERT_EQ(cmf.rows.size(), 3u);
  for (int i = 0; i < kCieCmfSamples; ++i) {
    const int nm = kCieCmfFirstNm + 5 * i;
    // Exact comparison: the compiled literal and the file's text must give the same double.
    EXPECT_EQ(CieCmfX[i], cmf.At(0, nm)) << nm;
    EXPECT_EQ(CieCmfY[i], cmf.At(1, nm)) << nm;
    EXPECT_EQ(CieCmfZ[i], cmf.At(2, nm)) << nm;
  }
  const struct {
    const char* file;
    const double* table;
  } illuminants[] = {{"CIE-A.sp", CieIlluminantA},
                     {"CIE-C.sp", CieIlluminantC},
                     {"CIE-D50.sp", CieIlluminantD50},
                     {"CIE-D65.sp", CieIlluminantD65},
                     {"CIE-E.sp", CieIlluminantE}};
  for (const auto& illuminant : illuminants) {
    const SpectralFile spd = ReadSpectralFile(illuminant.file);
    ASSERT_EQ(spd.rows.size(), 1u) << illuminant.file;
    for (int i = 0; i < kCieIlluminantSamples; ++i)
      EXPECT_EQ(illuminant.table[i], spd.At(0, kCieIlluminantFirstNm + 5 * i)) << illuminant.file;
  }
}

TEST(CieTables, GiveThePublishedWhitePoints) {
  const struct {
    const double* spd;
    Tristimulus published;
  } cases[] = {{CieIlluminantA, {109.850, 100, 35.585}},
               {CieIlluminantC, {98.074, 100, 118.232}},
               {CieIlluminantD65, {95.047, 100, 108.883}},
               {CieIlluminantD50, {96.422, 100, 82.521}},
               {CieIlluminantE, {100, 100, 100}}};
  for (const auto& c : cases) {
    const Tristimulus white = WhitePoint(c.spd);
    // Only x and z are compared, since WhitePoint() sets y to 100 itself.
    EXPECT_NEAR(white.x, c.published.x, 0.03);
    EXPECT_NEAR(white.z, c.published.z, 0.03);
  }
}

TEST(CieTables, TwentyNanometreSumsOfTheMatchingFunctions) {
  // The sums over 380, 400, ..., 760 nm that the 20-point spectral mode
  // normalises by.
  double sums[3] = {0, 0, 0};
  for (int k = 0; k < 20; ++k) {
    // Four 5 nm entries make one 20 nm step, so k = 19 reaches 380 + 380 = 760 nm.
    const int i = (380 - kCieCmfFirstNm) / 5 + 4 * k;
    sums[0] += CieCmfX[i];
    sums[1] += CieCmfY[i];
    sums[2] += CieCmfZ[i];
  }
  EXPECT_NEAR(sums[0], 5.345482, 1e-6);
  EXPECT_NEAR(sums[1], 5.348913, 1e-6);
  EXPECT_NEAR(sums[2], 5.32622, 1e-6);
}

TEST(CieTables, SpectralLocusChromaticities) {
  // Published four-decimal values of the CIE 1931 locus.
  EXPECT_DOUBLE_EQ(SpectralLocusXyz[0][0], 0.1741);
  EXPECT_DOUBLE_EQ(SpectralLocusXyz[0][1], 0.0050);
  // Rows run in 5 nm steps from 380 nm: row 25 is 505 nm, row 28 is 520 nm and row 64 is 700 nm.
  EXPECT_DOUBLE_EQ(SpectralLocusXyz[25][0], 0.0039);
  EXPECT_DOUBLE_EQ(SpectralLocusXyz[25][1], 0.6548);
  EXPECT_DOUBLE_EQ(SpectralLocusXyz[28][1], 0.8338);
  EXPECT_DOUBLE_EQ(SpectralLocusXyz[64][0], 0.7347);
  EXPECT_DOUBLE_EQ(SpectralLocusXyz[64][1], 0.2653);
  // This covers the third column, which the checks above leave out, as z = 1 - x - y.
  for (const auto& row : SpectralLocusXyz) EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 1e-12);
}

}  // namespace

}  // namespace gem
