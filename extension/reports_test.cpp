#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "extension/brenlock_state.h"
#include "extension/report_text.h"
#include "extension/reports.h"

namespace tarnvik {
namespace {

// The fake engine answers from these.
std::vector<MVPROCESS> g_processes;
std::vector<MVRAMUSE> g_ram;
std::vector<std::string> g_lines;

template <typename T>
ULONG Hand(const std::vector<T>& items, T** out) {
  *out = nullptr;
  if (items.empty()) return 0;
  void* mem = nullptr;
  if (DosAllocMem(&mem, static_cast<ULONG>(items.size() * sizeof(T)), PAG_COMMIT | PAG_READ | PAG_WRITE)) return 0;
  std::memcpy(mem, items.data(), items.size() * sizeof(T));
  *out = static_cast<T*>(mem);
  return static_cast<ULONG>(items.size());
}

MVPROCESS Process(ULONG pid, const char* name) {
  MVPROCESS p{};
  p.pid = pid;
  p.parentPid = 1;
  p.threads = 1;
  p.nameLength = static_cast<ULONG>(std::strlen(name));
  std::memcpy(p.name, name, p.nameLength);
  return p;
}

class ProcessReport : public ::testing::Test {
 protected:
  void SetUp() override {
    g_processes.clear();
    g_ram.clear();
    g_lines.clear();
    st_.SendLine = [](HWND, const char* line) { g_lines.emplace_back(line); };
    st_.Engine.FindProcesses = [](ULONG, PMVPROCESS* r) { return Hand(g_processes, r); };
    st_.Engine.RamUseByProcess = [](ULONG, PMVRAMUSE* r, PULONGLONG free) {
      *free = 1024;
      return Hand(g_ram, r);
    };
  }
  // The lines after the blank and the stamped title.
  std::vector<std::string> Run(ULONG unit) {
    ReportProcesses(st_, 1, unit, ',');
    return std::vector<std::string>(g_lines.begin() + 2, g_lines.end());
  }
  BrenlockState st_;
};

TEST_F(ProcessReport, EachProcessTakesTheFirstRecordOfItsPidAndNoOther) {
  g_processes = {Process(3, "three"), Process(5, "five"), Process(8, "eight")};
  // The second record of 3 and the record of no process are measured, as
  // every record is, but shown and counted nowhere.
  g_ram = {{0, MVRAM_MEASURED, 1000, 0},
           {3, MVRAM_MEASURED, 300, 30},
           {3, MVRAM_MEASURED, 999000, 999},
           {4, MVRAM_MEASURED, 400000, 40},
           {8, MVRAM_MEASURED, 800, 80}};
  const std::vector<std::string> l = Run(116);
  ASSERT_EQ(l.size(), 11u);
  EXPECT_EQ(l[5], "      3       1        1     three      300        30 ");
  EXPECT_EQ(l[6], "      5       1        1      five       N/A      N/A");
  EXPECT_EQ(l[7], "      8       1        1     eight      800        80 ");
  EXPECT_EQ(l[9], "                          TOTAL:      2,100       110 ");
}

TEST_F(ProcessReport, MarksStandUnderTheValuesAtEveryWidth) {
  struct Case {
    ULONG unit;
    ULONGLONG bytes;
  } cases[] = {{116, 5}, {116, 5000}, {116, 5000000000ull}, {114, 5000}, {114, 5000000000ull}, {115, 5ull << 40}};
  for (const Case& c : cases) {
    SetUp();
    g_processes = {Process(1, "a"), Process(2, "b"), Process(3, "c")};
    g_ram = {{0, MVRAM_MEASURED, c.bytes, c.bytes},
             {1, MVRAM_MEASURED, c.bytes, c.bytes},
             {2, MVRAM_NO_ACCESS, 0, 0},
             {3, MVRAM_NO_MEMORY, 0, 0}};
    const std::vector<std::string> l = Run(c.unit);
    const std::string& value = l[5];
    const std::string& na = l[6];
    const std::string& none = l[7];
    // The first mark ends on the value's trailing blank, the second on the
    // value's last character, as the marks of the shortest columns do.
    const size_t valueEnd = value.find_last_not_of(' ');
    EXPECT_EQ(na.size(), valueEnd + 1) << c.unit << " " << c.bytes << "\n" << value << "\n" << na;
    EXPECT_EQ(none.size(), valueEnd + 1) << none;
    const size_t width = SizeColumnWidth(st_);
    EXPECT_EQ(na.substr(36, width + 1).find_last_not_of(' '), width) << na;
    EXPECT_EQ(none.substr(36, width + 1), std::string(width, ' ') + "-") << none;
    // Marks add nothing: the totals are the system's and the one measured.
    EXPECT_NE(l[9].find("TOTAL:"), std::string::npos);
  }
}

TEST_F(ProcessReport, WithoutRecordsTheSystemRowIsMarkedAndTheReportEnds) {
  g_processes = {Process(1, "init")};
  const std::vector<std::string> l = Run(114);
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[4], "      0                     system      N/A     N/A");
  EXPECT_EQ(l[5], "      1       1        1      init      N/A     N/A");
  EXPECT_EQ(l[7], "                          TOTAL:      0 KB     0 KB ");
}

TEST(LogSafeName, ShowsWhatCp850HasAndQuestionMarksForTheRest) {
  struct Case {
    const char* raw;
    const char* shown;
  } cases[] = {
      {"plain", "plain"},
      {"two\nlines", "two?lines"},
      {"tab\there", "tab?here"},
      {"caf\xC3\xA9", "caf\x82"},           // e acute is 0x82 in code page 850
      {"\xE2\x82\xAC", "?"},                // the euro sign is not there
      {"bad\xFF", "bad?"},                  // no UTF-8 at all
      {"cut\xC3", "cut?"},                  // a sequence cut off
      {"\xC0\xAF", "??"},                   // overlong
      {"\xC2\x85", "?"},                    // a C1 control
      {"\xED\xA0\x80", "???"},              // a surrogate
  };
  for (const Case& c : cases) {
    char out[MV_NAME_MAX + 1];
    LogSafeName(c.raw, std::strlen(c.raw), out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.raw;
  }
}

}  // namespace
}  // namespace tarnvik
