#include "monitor/config_sys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tarnvik {
namespace {

// The value ReadSwapPath finds in a CONFIG.SYS with this text, or "<none>".
std::string SwapPathOf(const std::string& text) {
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  char path[267];
  bool found = ReadSwapPath(f, path, sizeof path);
  std::fclose(f);
  return found ? std::string(path) : std::string("<none>");
}

TEST(ConfigSys, SwapPathStatements) {
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"SWAPPATH=C:\\OS2\\SYSTEM 2048 4096\n", "C:\\OS2\\SYSTEM"},
      {"swappath=d:\\page\n", "D:\\PAGE"},
      {"SWAPPATH = D:\\PAGE\n", "D:\\PAGE"},
      {"SWAPPATH=S:\\\r\n", "S:\\"},
      {"SWAPPATH=S:\\", "S:\\"},
      {"  rem SWAPPATH=D:\\\nSWAPPATH=E:\\\n", "E:\\"},
      {"REMARK SWAPPATH=D:\\\n", "<none>"},
      {"\tREM SWAPPATH=D:\\\n", "D:\\"},  // a tab is not a leading blank
      {"SWAPPATH=C:\\REMOTE\n", "C:\\REMOTE"},
      {"SWAPPATH=C:\\ONE\nSWAPPATH=C:\\TWO\n", "C:\\ONE"},
      {"SET PATH=C:\\\nLIBPATH=C:\\OS2\\DLL\n", "<none>"},
      {"", "<none>"},
      {"SWAPPATH C:\\NOEQUALS\nSWAPPATH=C:\\LATER\n", "C:\\LATER"},
      {"SWAPPATH=\nSWAPPATH=C:\\LATER\n", "<none>"},  // the first statement wins, empty or not
  };
  for (const Case& c : cases) EXPECT_EQ(SwapPathOf(c.text), c.value) << c.text;
}

TEST(ConfigSys, LongLinesAreReadInPiecesOf149) {
  // The statement starts at character 149 of a long line, so it is the
  // second piece that holds it.
  std::string line(149, 'x');
  EXPECT_EQ(SwapPathOf(line + "SWAPPATH=F:\\\n"), "F:\\");
  // A statement cut by the piece boundary is lost, as it always was.
  std::string cut(145, 'x');
  EXPECT_EQ(SwapPathOf(cut + "SWAPPATH=F:\\\n"), "<none>");
}

}  // namespace
}  // namespace tarnvik
