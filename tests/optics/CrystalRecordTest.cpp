/*
 * Pins down the text form of a crystal material, byte for byte: a tag line, a header line with
 * kind, density and name, then a refraction and an absorption spectrum of one line each. Most
 * tests write a material with Written, hand the text to Read, and compare both the return code and
 * the material that comes out. A successful read returns the bytes it consumed, so it can be
 * checked against the length of the text; a failed one returns a negative number. The string
 * constants build valid records piece by piece, and the malformed cases swap in one bad piece at a
 * time. No state passes between tests, except that the locale test changes a process-wide setting
 * and has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "optics/CrystalRecord.h"
#include "platform/Archive.h"

namespace {

using namespace gem;
using gem::CIsotropicCrystal;
using gem::ReadCrystalRecord;
using gem::Spectrum;
using gem::WriteCrystalRecord;

// Checks on each call that the size the writer returns is the number of bytes it put into the
// archive, so the tests that use this text as a reference need not repeat it.
std::string Written(const CIsotropicCrystal& m) {
  ArchiveWriter out;
  const int size = WriteCrystalRecord(&out, &m, false);
  EXPECT_EQ(size, out.Size());
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// A positive code is the count of bytes read. The material may be null after a failure, so tests
// assert on the code or on the pointer before they look inside.
struct ReadResult {
  int code;
  std::unique_ptr<CIsotropicCrystal> material;
};

// The reader is given an empty pointer here, so a material in the result can only have come from
// the read. The malformed cases call the reader directly instead, because they need a pointer that
// already holds something.
ReadResult Read(const std::string& text) {
  ArchiveReader in = ArchiveReader::FromString(text);
  ReadResult r;
  r.code = ReadCrystalRecord(in, r.material);
  return r;
}

// The samples of a spectrum written as the record writes them.
std::string SampleLine(const std::vector<std::pair<int, const char*>>& samples) {
  // No blank follows the tag, since each sample brings its own in front. A sample with a
  // three-digit wavelength and a value below 10 takes 15 bytes: " 380, 2.475000;". Without samples
  // the line is the tag and its line end, 10 bytes.
  std::string line = "SPCT01AS";
  for (auto [w, v] : samples) {
    line += ' ';
    line += std::to_string(w);
    line += ", ";
    line += v;
    line += ';';
  }
  return line + "\r\n";
}

// The two blanks matter: the tag is checked as two words of four characters, "CRYS" and "T  1",
// before the rest of the line is taken.
const std::string kTagLine = "CRYST  1\r\n";
// The density is padded to nine characters after the blank that follows the kind, as the writer
// lays it out.
const std::string kHeader = "isotropic     3.522 Test\r\n";
const std::string kRefraction = "Refract " + SampleLine({{380, "2.475000"}, {760, "2.392000"}});
// Spectrum tags fill eight characters, so "Absorb" carries two blanks where "Refract" carries one.
const std::string kAbsorption = "Absorb  " + SampleLine({{500, "0.100000"}});

TEST(CrystalRecord, NaturalDiamondWritesItsKnownRecord) {
  const CIsotropicCrystal diamond;
  const std::string text = Written(diamond);
  // 10 + 37 + 8 + (10 + 20 x 15) + 8 + 10 bytes.
  ASSERT_EQ(text.size(), 383u);
  // A size-only call needs no archive, so null is accepted here; without the size-only flag a null
  // archive gives 0.
  EXPECT_EQ(WriteCrystalRecord(nullptr, &diamond, true), 383);
  EXPECT_EQ(text.substr(0, 47), "CRYST  1\r\nisotropic     3.522 Natural diamond\r\n");
  // 47 is where the header ends (10 + 37), and 46 covers the tag, the spectrum word and two
  // samples: 8 + 8 + 15 + 15.
  EXPECT_EQ(text.substr(47, 46), "Refract SPCT01AS 380, 2.475000; 400, 2.465000;");
  EXPECT_EQ(text.substr(text.size() - 35), " 760, 2.392000;\r\nAbsorb  SPCT01AS\r\n");

  // The reader takes as many bytes as the writer wrote, and the first word
  // of the name; the record of that material is the 375 bytes that files
  // carry.
  ReadResult r = Read(text);
  EXPECT_EQ(r.code, 383);
  ASSERT_TRUE(r.material);
  EXPECT_EQ(r.material->GetName(), "Natural");
  EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetDensity()), 3.522f);
  EXPECT_TRUE(r.material->IsAbsorptionEmpty());
  EXPECT_TRUE(gem::IsDiamondRefraction(r.material.get(), 1e-6));
  // "Natural diamond" came back as "Natural", 8 characters shorter: 383 - 8 = 375.
  EXPECT_EQ(Written(*r.material).size(), 375u);
}

// Materials that must come back as they went: written, read, written again
// gives the same bytes and the same lookups.
void ExpectRoundTrip(const CIsotropicCrystal& m) {
  // The material must have a name of one word, because the reader stops at the first blank and the
  // second writing would then be shorter. Its values must also survive being printed with six
  // decimals.
  const std::string first = Written(m);
  EXPECT_EQ(WriteCrystalRecord(nullptr, &m, true), static_cast<int>(first.size()));
  ReadResult r = Read(first);
  // The asserts come before the material is used, since a failed read would leave a null pointer
  // here.
  ASSERT_EQ(r.code, static_cast<int>(first.size()));
  ASSERT_TRUE(r.material);
  EXPECT_EQ(Written(*r.material), first);
  EXPECT_EQ(r.material->GetName(), m.GetName());
  EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetDensity()), static_cast<float>(m.GetDensity()));
  EXPECT_EQ(r.material->IsAbsorptionEmpty(), m.IsAbsorptionEmpty());
  // Steps of 5 nm also ask between stored samples, for instance at 385 between the diamond's 380
  // and 400, so the lookups are compared and not just the stored values.
  for (std::uint32_t w = 380; w <= 760; w += 5) {
    EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetRefractiveIndex(w, false)),
                    static_cast<float>(m.GetRefractiveIndex(w, false)));
    for (int mode = 1; mode <= 4; ++mode)
      EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetAbsorption(w, mode)),
                      static_cast<float>(m.GetAbsorption(w, mode)));
  }
  EXPECT_EQ(r.material->MeanRefractiveIndex(), m.MeanRefractiveIndex());
  EXPECT_EQ(r.material->MeanAbsorption(), m.MeanAbsorption());
}

TEST(CrystalRecord, MaterialsRoundTrip) {
  struct Case {
    const char* name;
    void (*make)(CIsotropicCrystal&);
  };
  // Each function changes a default material, which is the natural diamond; whatever a case does
  // not set keeps the diamond's value.
  const Case cases[] = {
      {"natural diamond named in one word", [](CIsotropicCrystal& m) { m.SetName("Diamond"); }},
      {"ideal reflector",
       [](CIsotropicCrystal& m) {
         m.SetIdealReflectorSpectra();
         m.SetName("Mirror");
       }},
      {"yellow diamond",
       [](CIsotropicCrystal& m) {
         m.SetName("Cape");
         m.SetAbsorption(400, 0.8);
         m.SetAbsorption(480, 0.35);
         m.SetAbsorption(600, 0.05);
       }},
      {"cubic zirconia, index shifted",
       [](CIsotropicCrystal& m) {
         m.SetName("CZ");
         m.SetDensity(5.9);
         m.SetRefraction(0, 2.15);
       }},
      {"spectrum given every nanometre",
       [](CIsotropicCrystal& m) {
         Spectrum s;
         // Runs from 1.88 at 380 nm down to 1.5 at 760 nm, 381 samples appended. This makes a line
         // of several thousand characters, which has to stay within the reader's line limit.
         for (std::uint16_t w = 380; w <= 760; ++w) s.Append(w, 1.5f + static_cast<float>(760 - w) / 1000.0f);
         m.SetRefractionSpectrum(s);
         m.SetName("Glass");
         m.SetDensity(2.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CIsotropicCrystal m;
    c.make(m);
    ExpectRoundTrip(m);
  }
}

TEST(CrystalRecord, RandomMaterialsRoundTrip) {
  // The fixed seed makes a failing trial come up again on the next run; the trace names its
  // number.
  std::mt19937 random(15);
  std::uniform_int_distribution<int> count(0, 40);
  std::uniform_int_distribution<int> wavelength(300, 900);
  // Values of six decimals below 16, as floats, print and read back to the
  // same float; densities of four significant digits survive "%9g".
  std::uniform_int_distribution<int> micro(0, 999999);
  std::uniform_int_distribution<int> milli(0, 9999);
  // With whole = 2 and 345678 drawn, this gives 2.345678. The limit of 16 comes from float
  // spacing: below it a float is at most about 0.00000048 from the decimal it stands for, less
  // than half of the sixth place, so printing finds the same digits again. From 16 on the spacing
  // doubles and that no longer holds.
  const auto value = [&](int whole) { return static_cast<float>((whole * 1000000 + micro(random)) / 1e6); };
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    Spectrum refraction;
    Spectrum absorption;
    // The extra one keeps the refraction from being empty, while the absorption may have no
    // samples at all. Wavelengths are drawn independently, so they come unsorted, may repeat, and
    // may lie outside 380 to 760.
    for (int i = count(random) + 1; i > 0; --i)
      refraction.Append(static_cast<std::uint16_t>(wavelength(random)), value(1 + trial % 3));
    for (int i = count(random); i > 0; --i)
      absorption.Append(static_cast<std::uint16_t>(wavelength(random)), value(trial % 9));
    CIsotropicCrystal m;
    m.SetRefractionSpectrum(refraction);
    m.SetAbsorptionSpectrum(absorption);
    const std::string name = std::string(1, 'M').append(std::to_string(trial));
    m.SetName(name.c_str());
    // Gives 1.0 to 10.999, at most five significant digits, within the six that "%g" prints.
    m.SetDensity(1.0 + milli(random) / 1000.0);
    ExpectRoundTrip(m);
  }
}

TEST(CrystalRecord, NumbersStayInTheCLocale) {
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name)) {
      found = name;
      break;
    }
  if (!found) GTEST_SKIP() << "no comma-decimal locale installed";
  CIsotropicCrystal m;
  m.SetName("Komma");
  const std::string text = Written(m);
  ReadResult r = Read(text);
  // Both the writing and the reading are done by now under the comma locale. The C locale is
  // restored before any assertion can leave the test, or later tests would inherit the other one.
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(text.find("3.522 Komma"), std::string::npos);
  EXPECT_NE(text.find("2.475000;"), std::string::npos);
  ASSERT_EQ(r.code, static_cast<int>(text.size()));
  EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetDensity()), 3.522f);
  EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetRefractiveIndex(380, false)), 2.475f);
}

TEST(CrystalRecord, MalformedTextsLeaveTheCallersMaterial) {
  // One blank more than the limit, so the line is too long whatever the tag in front adds.
  const std::string longLine = "Refract SPCT01AS" + std::string(gem::kMaxCrystalLineLength + 1, ' ') + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    int code;  // expected result, or 1 for "some negative byte count"
  };
  // The exact codes show how far the reader got: -4 for the first word, -8 for the second, -10 for
  // the whole tag line. An empty text still counts its first word. Every expected failure is
  // negative, which leaves 1 free as a marker.
  const Case cases[] = {
      {"empty", "", -4},
      {"wrong first word", "CRYX  1\r\n" + kHeader, -4},
      {"first word only", "CRYS", -8},
      {"wrong second word", "CRYSTAL1\r\n" + kHeader, -8},
      {"tag without its line", "CRYST  1", -8},
      {"no header line", kTagLine, -10},
      {"header with the kind only", kTagLine + "isotropic\r\n" + kRefraction + kAbsorption, 1},
      {"another kind", kTagLine + "cubic 3.5 Spinel\r\n" + kRefraction + kAbsorption, 1},
      {"kind too long", kTagLine + std::string(40, 'i') + " 3.5 X\r\n" + kRefraction + kAbsorption, 1},
      {"density nan", kTagLine + "isotropic nan X\r\n" + kRefraction + kAbsorption, 1},
      {"density inf", kTagLine + "isotropic inf X\r\n" + kRefraction + kAbsorption, 1},
      {"density beyond a float", kTagLine + "isotropic 1e39 X\r\n" + kRefraction + kAbsorption, 1},
      {"header and nothing more", kTagLine + kHeader, 1},
      {"absorption tag cut short", kTagLine + kHeader + kRefraction + "Abs", 1},
      {"wrong spectrum word", kTagLine + kHeader + "Refract SPCX01AS 380, 2.4;\r\n" + kAbsorption, 1},
      {"wrong spectrum version", kTagLine + kHeader + "Refract SPCT02AS 380, 2.4;\r\n" + kAbsorption, 1},
      {"spectrum without its line", kTagLine + kHeader + kRefraction + "Absorb  SPCT01AS", 1},
      {"no number after the comma", kTagLine + kHeader + "Refract SPCT01AS 380, 2.4; 400, ;\r\n" + kAbsorption, 1},
      {"no comma", kTagLine + kHeader + "Refract SPCT01AS 380 2.4;\r\n" + kAbsorption, 1},
      {"only blanks in a piece", kTagLine + kHeader + "Refract SPCT01AS 380, 2.4; ;\r\n" + kAbsorption, 1},
      {"index nan", kTagLine + kHeader + "Refract SPCT01AS 380, nan;\r\n" + kAbsorption, 1},
      {"index infinite", kTagLine + kHeader + "Refract SPCT01AS 380, -inf;\r\n" + kAbsorption, 1},
      {"absorption beyond a float", kTagLine + kHeader + kRefraction + "Absorb  SPCT01AS 500, 1e40;\r\n", 1},
      {"line over the limit", kTagLine + kHeader + longLine + kAbsorption, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto caller = std::make_unique<CIsotropicCrystal>();
    caller->SetName("Caller");
    // Name and absorption both differ from a default material, so a reader that reset the caller's
    // material would be noticed as well as one that filled it halfway.
    caller->SetAbsorption(500, 0.3);
    CIsotropicCrystal* const before = caller.get();
    const std::string beforeText = Written(*caller);
    ArchiveReader in = ArchiveReader::FromString(c.text);
    const int code = ReadCrystalRecord(in, caller);
    if (c.code == 1) {
      EXPECT_LT(code, 0);
    } else {
      EXPECT_EQ(code, c.code);
    }
    // The same pointer shows the material was not replaced, the same text that it was not altered
    // in place. The assert stops the case before a changed pointer is dereferenced.
    ASSERT_EQ(caller.get(), before);
    EXPECT_EQ(Written(*caller), beforeText);
  }
}

TEST(CrystalRecord, WhatTheReaderMakesOfUnusualTexts) {
  // The kind and a density: the name is "unknown".
  ReadResult r = Read(kTagLine + "isotropic 3.1\r\n" + kRefraction + kAbsorption);
  ASSERT_GT(r.code, 0);
  EXPECT_EQ(r.material->GetName(), "unknown");
  EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetDensity()), 3.1f);
  EXPECT_FALSE(r.material->IsAbsorptionEmpty());

  // A density that is not positive is not taken.
  r = Read(kTagLine + "isotropic -2 Glass\r\n" + kRefraction + kAbsorption);
  ASSERT_GT(r.code, 0);
  // An exact comparison works because this is the default density, which never passed through
  // text.
  EXPECT_EQ(r.material->GetDensity(), 3.522);

  // "Absorb  " in the refraction's place is skipped, and the absorption's
  // place then holds the spectrum's tag: no absorption is read.
  const std::string header = "isotropic 3.5 X\r\n";
  r = Read(kTagLine + header + kAbsorption);
  // The 16 bytes are the two tags of eight, "Absorb  " and "SPCT01AS"; the samples after them stay
  // unread.
  EXPECT_EQ(r.code, static_cast<int>(kTagLine.size() + header.size() + 16));
  ASSERT_TRUE(r.material);
  EXPECT_TRUE(r.material->IsAbsorptionEmpty());
  EXPECT_TRUE(gem::IsDiamondRefraction(r.material.get(), 1e-6));

  // A name longer than the reader's 255 characters is cut there.
  r = Read(kTagLine + "isotropic 3.5 " + std::string(300, 'n') + "\r\n" + kRefraction + kAbsorption);
  ASSERT_GT(r.code, 0);
  EXPECT_EQ(r.material->GetName(), std::string(255, 'n'));

  // Lines may end in LF alone; the count is what was read.
  const std::string lf = "CRYST  1\nisotropic 3.5 LF\nRefract SPCT01AS 500, 2.000000;\nAbsorb  SPCT01AS\n";
  r = Read(lf);
  EXPECT_EQ(r.code, static_cast<int>(lf.size()));
  // The only sample is at 500 nm, so its value also answers for 700.
  EXPECT_FLOAT_EQ(static_cast<float>(r.material->GetRefractiveIndex(700, false)), 2.0f);
}

TEST(CrystalRecord, SpectrumSubRecordKeepsTheSamplesBeforeABadPiece) {
  Spectrum s;
  // A sample that is in none of the texts: its absence afterwards shows that reading replaces the
  // old contents.
  s.Append(999, 9.0f);
  const std::string bad = "SPCT01AS 380, 2.475000; 400, ;\r\n";
  ArchiveReader in = ArchiveReader::FromString(bad);
  // The whole line is consumed and counted even though its second piece is bad: 8 + 15 + 7 + 2 =
  // 32, returned as -32.
  EXPECT_EQ(gem::ReadSpectrumRecord(in, s), -static_cast<int>(bad.size()));
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Samples()[0].wavelength, 380);

  ArchiveReader empty = ArchiveReader::FromString("SPCT01AS\r\nrest");
  // 8 for the tag and 2 for the line end; "rest" is left in the archive for whoever reads next.
  EXPECT_EQ(gem::ReadSpectrumRecord(empty, s), 10);
  EXPECT_TRUE(s.Empty());

  // Wavelengths are kept in 16 bits, as the samples store them.
  ArchiveReader wide = ArchiveReader::FromString("SPCT01AS 66036, 1.5;;  400, 2;\r\n");
  EXPECT_GT(gem::ReadSpectrumRecord(wide, s), 0);
  ASSERT_EQ(s.Count(), 2);
  // 66036 - 65536 = 500. The empty piece between the two semicolons is passed over, unlike a piece
  // of blanks, which is an error. The samples stay in the order of the text, so 400 comes second.
  EXPECT_EQ(s.Samples()[0].wavelength, 500);
  EXPECT_EQ(s.Samples()[1].value, 2.0f);
}

TEST(CrystalRecord, WriterCutsWhatWouldNotReadBack) {
  // A name longer than the 256-character work buffer is cut so that the
  // header line with its line end fits in 255 characters.
  CIsotropicCrystal m;
  m.SetName(std::string(300, 'x').c_str());
  std::string text = Written(m);
  // The search starts at 10 to pass the tag line, whose own line end would otherwise be found
  // first.
  const std::size_t headerEnd = text.find("\r\n", 10);
  EXPECT_EQ(headerEnd + 2 - 10, 255u);
  ReadResult r = Read(text);
  ASSERT_EQ(r.code, static_cast<int>(text.size()));
  // What remains of 255 after "isotropic " (10), the density (9), a blank (1) and the line end
  // (2): 233 characters.
  EXPECT_EQ(r.material->GetName(), std::string(255 - 10 - 9 - 1 - 2, 'x'));

  // A line end in a name would end the header line early: the name stops there.
  m.SetName("Bad\r\nRefract SPCT01AS 380, 9.0;");
  text = Written(m);
  r = Read(text);
  ASSERT_EQ(r.code, static_cast<int>(text.size()));
  EXPECT_EQ(r.material->GetName(), "Bad");
  // The refraction text inside the name did not reach the spectrum: the index is still the
  // diamond's.
  EXPECT_TRUE(gem::IsDiamondRefraction(r.material.get(), 1e-6));

  // Size-only writes nothing; no material, or nowhere to write, gives 0.
  ArchiveWriter out;
  EXPECT_EQ(WriteCrystalRecord(&out, &m, true), static_cast<int>(text.size()));
  EXPECT_EQ(out.Size(), 0);
  EXPECT_EQ(WriteCrystalRecord(&out, nullptr, false), 0);
  EXPECT_EQ(WriteCrystalRecord(nullptr, &m, false), 0);
}

}  // namespace
