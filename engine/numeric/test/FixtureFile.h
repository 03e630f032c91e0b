// Test helper: the reference values that the scripts in fixtures/ wrote, one "key v1 v2 ..." a line.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class FixtureFile {
 public:
  using Line = std::pair<std::string, std::vector<double>>;

  explicit FixtureFile(const std::string& name) {
    std::ifstream in(std::string(NUMERIC_FIXTURE_DIR) + "/" + name);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::string text;
    while (std::getline(in, text)) {
      std::istringstream words(text);
      Line line;
      std::string word;
      words >> line.first;
      while (words >> word) {
        double v = 0;
        std::from_chars(word.data(), word.data() + word.size(), v);
        line.second.push_back(v);
      }
      lines_.push_back(std::move(line));
    }
  }

  // The values of the first line with this key.
  const std::vector<double>& operator[](const std::string& key) const {
    for (const Line& line : lines_)
      if (line.first == key) return line.second;
    ADD_FAILURE() << "no fixture row " << key;
    static const std::vector<double> none;
    return none;
  }
  double Scalar(const std::string& key) const { return (*this)[key].at(0); }
  const std::vector<Line>& Lines() const { return lines_; }

 private:
  std::vector<Line> lines_;
};
