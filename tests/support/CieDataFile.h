#pragma once
// The CIE data files of tests/data/cie (the CCMX/IT8 text form of Debian's
// colord-data): spectral rows from a start to an end wavelength in equal
// steps, read independently of the program's generators so that tests can
// hold the compiled-in tables against the published data.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace gem {

class CieDataFile {
public:
  explicit CieDataFile(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "cie";
    std::ifstream in(folder / name);
    std::string line;
    bool data = false;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      words.imbue(std::locale::classic());
      std::string key;
      words >> key;
      if (key == "BEGIN_DATA") {
        data = true;
      } else if (key == "END_DATA") {
        data = false;
      } else if (data) {
        std::istringstream values(line);
        values.imbue(std::locale::classic());
        rows_.emplace_back();
        for (double v; values >> v;) rows_.back().push_back(v);
      } else if (key == "SPECTRAL_START_NM") {
        words >> start_;
      } else if (key == "SPECTRAL_END_NM") {
        words >> end_;
      }
    }
  }

  bool Loaded() const { return !rows_.empty() && rows_[0].size() > 1; }
  int RowCount() const { return static_cast<int>(rows_.size()); }

  // Row `row` at a wavelength, linear between the tabulated ones.
  double At(int row, double nm) const {
    const std::vector<double>& r = rows_[static_cast<std::size_t>(row)];
    const double i = (nm - start_) / ((end_ - start_) / (r.size() - 1));
    const std::size_t k = std::min(static_cast<std::size_t>(i), r.size() - 2);
    const double t = i - k;
    return r[k] * (1 - t) + r[k + 1] * t;
  }

  // The mean of row `row` over [lo, hi] by a fine trapezoid sum.
  double Mean(int row, double lo, double hi) const {
    const int steps = 4000;
    double sum = 0.0;
    for (int i = 0; i <= steps; ++i) {
      const double v = At(row, lo + (hi - lo) * i / steps);
      sum += (i == 0 || i == steps) ? v / 2 : v;
    }
    return sum / steps;
  }

private:
  double start_ = 0, end_ = 0;
  std::vector<std::vector<double>> rows_;
};

}  // namespace gem
