#include "workbench/core/TipOfTheDay.h"

#include "common/ProgramPath.h"
#include "platform/registry/Profile.h"
#include "workbench/core/WorkbenchStrings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace {

constexpr const char* kSection = "Tip";
constexpr size_t kMaxLine = 999;

// The file's modification time as ctime text without its line end; empty when it cannot be read.
std::string ModificationTime(FILE* file) {
  struct stat info;
  char text[32];
  if (fstat(fileno(file), &info) != 0 || !ctime_r(&info.st_mtime, text)) return {};
  std::string time = text;
  while (!time.empty() && (time.back() == '\n' || time.back() == '\r')) time.pop_back();
  return time;
}

// Reads one line (at most kMaxLine characters kept, the rest of a longer line dropped) without its
// line end; false at the end of the file.
bool ReadLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '\n')
    if (line.size() < kMaxLine) line += static_cast<char>(c);
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a file written on Windows
  return true;
}

bool IsTip(const std::string& line) {
  return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != ';' && line[0] != '\r';
}

}  // namespace

std::string FindTipsFile() {
  const std::string beside = std::string(GetProgramFolder()) + "tips.txt";
  return access(beside.c_str(), R_OK) == 0 ? beside : "tips.txt";
}

TipOfTheDay::TipOfTheDay(const std::string& path) {
  long offset = GetProfileInt(kSection, "FilePos", 0);
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) {
    tip_ = WorkbenchString(kStringTipsNotFound);
    return;
  }
  const std::string time = ModificationTime(file_.get());
  if (time != GetProfileString(kSection, "TimeStamp")) {
    WriteProfileString(kSection, "TimeStamp", time.c_str());
    offset = 0;
  }
  // fseek succeeds beyond the end, so the size decides whether the offset lies in the file.
  struct stat info;
  if (offset < 0 || fstat(fileno(file_.get()), &info) != 0 || offset > info.st_size ||
      std::fseek(file_.get(), offset, SEEK_SET) != 0) {
    corrupted_ = true;
    std::rewind(file_.get());
  }
  NextTip();
}

TipOfTheDay::~TipOfTheDay() {
  if (file_) WriteProfileInt(kSection, "FilePos", static_cast<int>(std::ftell(file_.get())));
}

bool TipOfTheDay::ReadTipFromHere() {
  std::string line;
  while (ReadLine(file_.get(), line))
    if (IsTip(line)) {
      tip_ = line;
      return true;
    }
  return false;
}

void TipOfTheDay::NextTip() {
  if (!HasTips()) return;
  if (ReadTipFromHere()) return;
  std::rewind(file_.get());
  if (ReadTipFromHere()) return;
  // A whole pass found no tip: say so rather than look for ever.
  noTips_ = true;
  tip_ = WorkbenchString(kStringTipsNotFound);
  std::rewind(file_.get());
}

// Only 0 (or no entry) shows the tips: any other value is the "do not show" of some writer.
bool TipOfTheDay::ShowAtStartup() { return GetProfileInt(kSection, "StartUp", 0) == 0; }

void TipOfTheDay::SetShowAtStartup(bool show) { WriteProfileInt(kSection, "StartUp", show ? 0 : 1); }
