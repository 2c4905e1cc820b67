// Files and directory search through OS/2 paths.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include <cstring>
#include <ctime>

#include "bsedosfile.h"
#include "host/doscalls/hostview_testing.h"
#include "host/doscalls/prefix.h"

namespace os2host {
namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = t_.Dir("d");
    t_.File(d_ + "/Logs/Old.Log", "old text");
    t_.File(d_ + "/Logs/b.txt", "bb");
    t_.File(d_ + "/Logs/.hidden", "h");
    t_.File(d_ + "/Logs/NOEXT", "");
    t_.Dir("d/Logs/Sub");
    t_.File(d_ + "/Locked.txt", "keep");
    ::chmod((d_ + "/Locked.txt").c_str(), 0444);
    t_.Map("C: local drive_c\nD: local " + d_ + "\nS: swap used=2M total=8M\n");
  }
  std::string Read(const std::string& host) {
    std::string s;
    ReadWholeFile(host, &s);
    return s;
  }
  TestPrefix t_;
  std::string d_;
};

APIRET Open(const char* path, ULONG flags, ULONG mode, HFILE* h, ULONG* action) {
  return DosOpen(path, h, action, 0, FILE_NORMAL, flags, mode, nullptr);
}

TEST_F(Files, OpenActions) {
  HFILE h = 0;
  ULONG action = 0;
  const ULONG wr = OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_FAIL_ON_ERROR;
  // The save command's test: open an existing file for writing, fail if it is new.
  const ULONG test_flags = OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
  ASSERT_EQ(Open("d:\\logs\\old.log", test_flags, wr, &h, &action), NO_ERROR);
  EXPECT_EQ(action, static_cast<ULONG>(FILE_EXISTED));
  EXPECT_EQ(DosClose(h), NO_ERROR);
  EXPECT_EQ(Read(d_ + "/Logs/Old.Log"), "old text");  // opening did not truncate
  EXPECT_EQ(Open("D:\\Logs\\New.log", test_flags, wr, &h, &action), ERROR_OPEN_FAILED);
  EXPECT_EQ(Open("D:\\Locked.txt", test_flags, wr, &h, &action), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Open("D:\\Nowhere\\x.log", test_flags, wr, &h, &action), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open("D:\\Logs", test_flags, wr, &h, &action), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Open("H:\\x.log", test_flags, wr, &h, &action), ERROR_NOT_READY);

  ASSERT_EQ(Open("D:\\Logs\\New.log", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, wr, &h, &action),
            NO_ERROR);
  EXPECT_EQ(action, static_cast<ULONG>(FILE_CREATED));
  EXPECT_EQ(DosClose(h), NO_ERROR);
  EXPECT_EQ(Open("D:\\Logs\\new.LOG", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, wr, &h, &action),
            ERROR_OPEN_FAILED);
  ASSERT_EQ(Open("D:\\Logs\\old.log", OPEN_ACTION_REPLACE_IF_EXISTS, wr, &h, &action), NO_ERROR);
  EXPECT_EQ(action, static_cast<ULONG>(FILE_TRUNCATED));
  EXPECT_EQ(DosClose(h), NO_ERROR);
  EXPECT_EQ(Read(d_ + "/Logs/Old.Log"), "");

  EXPECT_EQ(Open("D:\\b", OPEN_ACTION_OPEN_IF_EXISTS, 7, &h, &action), ERROR_INVALID_ACCESS);
  EXPECT_EQ(Open("D:\\b", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY, &h, &action),
            ERROR_INVALID_PARAMETER);  // no sharing mode
}

// A FIFO (which would block the open until someone writes to it), a
// directory and a device are no files of the program: every way of opening
// them fails at once, and nothing is truncated.
TEST_F(Files, OnlyRegularFilesOpen) {
  ASSERT_EQ(mkfifo((d_ + "/Fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", (d_ + "/Device").c_str()), 0);
  for (const char* name : {"D:\\Fifo", "D:\\Logs", "D:\\Device"}) {
    SCOPED_TRACE(name);
    HFILE h = 0;
    ULONG action = 0;
    EXPECT_NE(Open(name, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, &h, &action),
              NO_ERROR);
    EXPECT_NE(Open(name, OPEN_ACTION_REPLACE_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, &h, &action),
              NO_ERROR);
    for (const char* mode : {"r", "rb", "w", "a"}) {
      std::FILE* f = HostOpenTextFile(name, mode);
      EXPECT_EQ(f, nullptr) << mode;
      if (f) std::fclose(f);
    }
  }
  std::string text;
  EXPECT_FALSE(ReadWholeFile(d_ + "/Fifo", &text));
}

TEST_F(Files, ReadWriteSeekAndStaleHandles) {
  HFILE h = 0;
  ULONG action = 0, n = 0;
  ASSERT_EQ(Open("D:\\data.bin", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                 OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READWRITE, &h, &action),
            NO_ERROR);
  ASSERT_EQ(DosWrite(h, "hello\nworld", 11, &n), NO_ERROR);
  EXPECT_EQ(n, 11u);
  ULONG at = 99;
  ASSERT_EQ(DosSetFilePtr(h, 6, FILE_BEGIN, &at), NO_ERROR);
  EXPECT_EQ(at, 6u);
  char buf[16] = {};
  ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), NO_ERROR);
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), NO_ERROR);
  EXPECT_EQ(n, 0u);  // end of file
  EXPECT_EQ(DosSetFilePtr(h, -100, FILE_CURRENT, &at), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(DosClose(h), NO_ERROR);
  EXPECT_EQ(Read(d_ + "/data.bin"), "hello\nworld");  // bytes as they are

  EXPECT_EQ(DosWrite(h, "x", 1, &n), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosRead(h, buf, 1, &n), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(h), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(0x7777), ERROR_INVALID_HANDLE);

  ASSERT_EQ(Open("D:\\data.bin", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_SHARE_DENYNONE, &h, &action), NO_ERROR);
  EXPECT_EQ(DosWrite(h, "x", 1, &n), ERROR_ACCESS_DENIED);  // opened read-only
  EXPECT_EQ(DosClose(h), NO_ERROR);
}

TEST_F(Files, TextStreamsWriteCrLfAndReadItBack) {
  FILE* f = HostOpenTextFile("d:\\logs\\saved.log", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("Tarnvik v2.20\n\nline\r\n", f);
  std::fclose(f);
  EXPECT_EQ(Read(d_ + "/Logs/saved.log"), "Tarnvik v2.20\r\n\r\nline\r\r\n");

  // A CR LF split across the stream's reads still reads as one line end.
  std::string big(5000, 'a');
  t_.File(d_ + "/Logs/big.txt", std::string(4095, 'a') + "\r\n" + big + "\r\nend\rX\r");
  f = HostOpenTextFile("D:\\LOGS\\BIG.TXT", "r");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[1000];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  EXPECT_EQ(text, std::string(4095, 'a') + "\n" + big + "\nend\rX\r");

  f = HostOpenTextFile("D:\\Logs\\saved.log", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("raw\n", f);
  std::fclose(f);
  EXPECT_EQ(Read(d_ + "/Logs/saved.log"), "Tarnvik v2.20\r\n\r\nline\r\r\nraw\n");

  EXPECT_EQ(HostOpenTextFile("D:\\Locked.txt", "w"), nullptr);
  EXPECT_EQ(Read(d_ + "/Locked.txt"), "keep");
  EXPECT_EQ(HostOpenTextFile("D:\\Missing.txt", "r"), nullptr);
  EXPECT_EQ(HostOpenTextFile("D:\\NoDir\\x.txt", "w"), nullptr);
  EXPECT_EQ(HostOpenTextFile("D:\\x.txt", "q"), nullptr);
  f = HostOpenTextFile("C:\\CONFIG.SYS", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

std::vector<std::string> Names(const char* spec, ULONG attrs);

int Strays(const std::string& dir, const std::string& prefix) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
  return n;
}

std::string ReadStream(FILE* f) {
  std::string text;
  char buf[1000];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

TEST_F(Files, TextStreamsAreUtf8OnDiskAndCodePage850Inside) {
  // Box-drawing, a Latin letter and the no-break space, each a different
  // UTF-8 length.
  FILE* f = HostOpenTextFile("D:\\Logs\\cp.log", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("\xC4\xC4 Gr\x94\xE1""e\xFF!\n", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(Read(d_ + "/Logs/cp.log"), "\xE2\x94\x80\xE2\x94\x80 Gr\xC3\xB6\xC3\x9F" "e\xC2\xA0!\r\n");

  // Back in, a sequence split across the stream's reads included; what code
  // page 850 cannot spell and bytes that are no UTF-8 become '?'.
  std::string body = std::string(65535, 'a') + "\xC3\xB6|\xE2\x82\xAC|\xFF|\r\n";
  t_.File(d_ + "/Logs/in.txt", body);
  f = HostOpenTextFile("D:\\Logs\\in.txt", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadStream(f), std::string(65535, 'a') + "\x94|?|?|\n");
  // Cut short at the end of the file.
  t_.File(d_ + "/Logs/cut.txt", "ok\xE2\x94");
  f = HostOpenTextFile("D:\\Logs\\cut.txt", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadStream(f), "ok?");
}

TEST_F(Files, WriteStreamsReplaceTheFileOnlyWhenClosed) {
  const std::string old_path = d_ + "/Logs/Old.Log";
  ::chmod(old_path.c_str(), 0640);
  FILE* f = HostOpenTextFile("D:\\Logs\\OLD.LOG", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("new text\n", f);
  std::fflush(f);
  EXPECT_EQ(Read(old_path), "old text");  // nothing seen before the close
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(Read(old_path), "new text\r\n");
  struct stat st;
  ASSERT_EQ(::stat(old_path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the old file's mode, on the new inode

  // A link is followed: its target gets the new text, the link stays.
  ASSERT_EQ(::symlink("Old.Log", (d_ + "/Logs/link.log").c_str()), 0);
  f = HostOpenTextFile("D:\\Logs\\link.log", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("through\n", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(Read(old_path), "through\r\n");
  ASSERT_EQ(::lstat((d_ + "/Logs/link.log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A write that fails at the close (a full disk) replaces nothing and
  // leaves no new file behind; a leftover of a crashed writer goes at the
  // next save of the same name.
  t_.File(d_ + "/Logs/.b.txt.new-000000000001", "crashed");
  f = HostOpenTextFile("D:\\Logs\\b.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("never", f);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(Read(d_ + "/Logs/b.txt"), "never");
  EXPECT_EQ(Strays(d_ + "/Logs", ".b.txt.new-"), 0);
  FILE* full = HostOpenTextFile("D:\\Logs\\b.txt", "w");
  ASSERT_NE(full, nullptr);
  // A file-size limit makes the writes fail as a full disk would.
  struct rlimit was;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = was;
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::fputs("lost and gone", full);
  const int closed = std::fclose(full);
  ::setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(closed, EOF);
  EXPECT_EQ(Read(d_ + "/Logs/b.txt"), "never");
  EXPECT_EQ(Strays(d_ + "/Logs", ".b.txt.new-"), 0);

  // Neither a directory nor a pipe is replaced by a file.
  ASSERT_EQ(::mkfifo((d_ + "/Logs/pipe").c_str(), 0644), 0);
  errno = 0;
  EXPECT_EQ(HostOpenTextFile("D:\\Logs\\pipe", "w"), nullptr);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(HostOpenTextFile("D:\\Logs\\Sub", "w"), nullptr);
}

std::vector<std::string> Names(const char* spec, ULONG attrs) {
  std::vector<std::string> names;
  HDIR h = HDIR_CREATE;
  FILEFINDBUF3 buf[4];
  ULONG count = 4;
  APIRET rc = DosFindFirst(spec, &h, attrs, buf, sizeof buf, &count, FIL_STANDARD);
  while (rc == NO_ERROR) {
    auto* p = reinterpret_cast<const char*>(buf);
    for (ULONG i = 0; i < count; ++i) {
      auto* e = reinterpret_cast<const FILEFINDBUF3*>(p);
      names.push_back(std::string(e->achName, e->cchName));
      p += e->oNextEntryOffset;
    }
    count = 4;
    rc = DosFindNext(h, buf, sizeof buf, &count);
  }
  EXPECT_EQ(rc, ERROR_NO_MORE_FILES) << spec;
  if (h != HDIR_CREATE) {
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
  }
  return names;
}

TEST_F(Files, SearchPatternsAndAttributes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Names("D:\\Logs\\*.*", FILE_NORMAL), (V{"b.txt", "NOEXT", "Old.Log"}));
  EXPECT_EQ(Names("d:/logs/*.log", FILE_NORMAL), (V{"Old.Log"}));
  EXPECT_EQ(Names("D:\\Logs\\?.TXT", FILE_NORMAL), (V{"b.txt"}));
  EXPECT_EQ(Names("D:\\Logs\\NOEXT.*", FILE_NORMAL), (V{"NOEXT"}));
  EXPECT_EQ(Names("D:\\Logs\\*", FILE_DIRECTORY | FILE_HIDDEN),
            (V{".", "..", ".hidden", "b.txt", "NOEXT", "Old.Log", "Sub"}));
  EXPECT_EQ(Names("D:\\Logs\\*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY), (V{".", "..", "Sub"}));
  EXPECT_EQ(Names("D:\\*", FILE_DIRECTORY), (V{"Locked.txt", "Logs"}));  // a root has no . or ..
  EXPECT_EQ(Names("D:\\*", MUST_HAVE_READONLY), (V{"Locked.txt"}));
}

// Names are code page 850 to the program and UTF-8 on disk, both ways: a
// listing, an exact open, a case-folded open, a new file. A name code page
// 850 cannot spell (or bytes that are no UTF-8) lists with '?' and cannot
// be opened by that spelling.
TEST_F(Files, NamesAreCodePage850InsideAndUtf8OnDisk) {
  using V = std::vector<std::string>;
  t_.File(d_ + "/Int/B\xc3\xa4r.txt", "bear");     // "Bär"
  t_.File(d_ + "/Int/\xe6\x97\xa5.txt", "sun");   // a CJK character
  t_.File(d_ + "/Int/l\xe4tin1.txt", "raw");         // Latin-1 bytes, no UTF-8
  t_.Dir("d/Int/\xc3\x84rger");                       // "Ärger"
  EXPECT_EQ(Names("D:\\Int\\*", FILE_DIRECTORY), (V{".", "..", "?.txt", "B\x84r.txt", "l?tin1.txt", "\x8erger"}));
  EXPECT_EQ(Names("D:\\Int\\B\x84R.TXT", FILE_NORMAL), (V{"B\x84r.txt"}));
  HFILE h = 0;
  ULONG action = 0;
  const ULONG rd = OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY;
  ASSERT_EQ(Open("D:\\Int\\b\x84r.txt", OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, rd, &h, &action),
            NO_ERROR);
  EXPECT_EQ(DosClose(h), NO_ERROR);
  EXPECT_EQ(Open("D:\\Int\\?.txt", OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, rd, &h, &action),
            ERROR_INVALID_NAME);
  FILE* f = HostOpenTextFile("D:\\Int\\\x8erger\\n\x94.log", "w");  // "Ärger\nö.log"
  ASSERT_NE(f, nullptr);
  std::fputs("x\n", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(Read(d_ + "/Int/\xc3\x84rger/n\xc3\xb6.log"), "x\r\n");
}

// Listing a remote drive that does not answer gives up within the bound and
// says the drive is busy, also while the first listing still hangs; one
// that answers lists as a local drive does.
TEST_F(Files, RemoteListingsAreBounded) {
  using V = std::vector<std::string>;
  t_.Map("C: local drive_c\nD: local " + d_ + "\nE: remote " + d_ + "\nF: remote " + d_ + " delay=5000\n");
  EXPECT_EQ(Names("E:\\Logs\\*.log", FILE_NORMAL), (V{"Old.Log"}));
  HDIR h = HDIR_CREATE;
  FILEFINDBUF3 buf{};
  ULONG count = 1;
  EXPECT_EQ(DosFindFirst("F:\\Logs\\*", &h, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD),
            ERROR_NETWORK_BUSY);
  EXPECT_EQ(count, 0u);
  count = 1;
  EXPECT_EQ(DosFindFirst("F:\\Logs", &h, FILE_DIRECTORY, &buf, sizeof buf, &count, FIL_STANDARD),
            ERROR_NETWORK_BUSY);
  EXPECT_EQ(h, static_cast<HDIR>(HDIR_CREATE));
}

TEST_F(Files, SearchForOneFileGivesItsSizeAndAttributes) {
  HDIR h = HDIR_SYSTEM;
  FILEFINDBUF3 f;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("D:\\LOCKED.TXT", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD), NO_ERROR);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(f.cbFile, 4u);
  EXPECT_EQ(std::string(f.achName), "Locked.txt");
  EXPECT_EQ(f.attrFile & FILE_READONLY, static_cast<ULONG>(FILE_READONLY));
  EXPECT_GE(f.fdateLastWrite.year, 40);  // 2020 or later
  EXPECT_EQ(DosFindClose(HDIR_SYSTEM), NO_ERROR);

  count = 1;
  EXPECT_EQ(DosFindFirst("D:\\missing.txt", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD),
            ERROR_NO_MORE_FILES);
  EXPECT_EQ(count, 0u);
  count = 1;
  EXPECT_EQ(DosFindFirst("D:\\NoDir\\x.txt", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD),
            ERROR_PATH_NOT_FOUND);
  count = 1;
  EXPECT_EQ(DosFindFirst("H:\\x.txt", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD), ERROR_NOT_READY);
  count = 1;
  EXPECT_EQ(DosFindFirst("D:\\*", &h, FILE_NORMAL, &f, sizeof f, &count, 7), ERROR_INVALID_LEVEL);
  count = 1;
  EXPECT_EQ(DosFindFirst("D:\\*", &h, FILE_NORMAL, &f, 20, &count, FIL_STANDARD), ERROR_BUFFER_OVERFLOW);
  HDIR bogus = 0x4242;
  count = 1;
  EXPECT_EQ(DosFindFirst("D:\\*", &bogus, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFindClose(0x4242), ERROR_INVALID_HANDLE);
}

TEST_F(Files, SwapperDatIsTheSwapInUseAndBigSizesSaturate) {
  HDIR h = HDIR_SYSTEM;
  FILEFINDBUF3 f;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("S:\\SWAPPER.DAT", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD), NO_ERROR);
  EXPECT_EQ(f.cbFile, 2u << 20);
  DosFindClose(h);

  HostViewSetSwap(6ull << 30, 8ull << 30);
  count = 1;
  ASSERT_EQ(DosFindFirst("S:\\swapper.dat", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD), NO_ERROR);
  EXPECT_EQ(f.cbFile, 0xFFFFFFFFu);
  FILEFINDBUF3L l;
  count = 1;
  ASSERT_EQ(DosFindFirst("S:\\SWAPPER.DAT", &h, FILE_NORMAL, &l, sizeof l, &count, FIL_STANDARDL), NO_ERROR);
  EXPECT_EQ(l.cbFile, 6ll << 30);
  DosFindClose(h);

  // "host file": a fixed size for any file, created when it is not there.
  HostViewSetFileSize("D:\\Logs\\grown.dat", 5000000000ull);
  count = 1;
  ASSERT_EQ(DosFindFirst("D:\\Logs\\grown.dat", &h, FILE_NORMAL, &l, sizeof l, &count, FIL_STANDARDL), NO_ERROR);
  EXPECT_EQ(l.cbFile, 5000000000ll);
  DosFindClose(h);
}

// One search for one file, as the monitor makes it: "NAME SIZE", or the
// return code.
std::string FindOne(const char* path) {
  HDIR h = HDIR_SYSTEM;
  FILEFINDBUF3 f;
  ULONG count = 1;
  APIRET rc = DosFindFirst(path, &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD);
  DosFindClose(h);
  return rc == NO_ERROR ? std::string(f.achName) + " " + std::to_string(f.cbFile) : "rc " + std::to_string(rc);
}

// The monitor asks for its swap file at every refresh, also where there is
// none; the answer "not there" is remembered, yet a file that appears, in
// whatever spelling, is found at the very next search.
TEST_F(Files, AMissingFileIsFoundAsSoonAsItAppears) {
  const std::string dir = t_.Dir("d/Swap");
  // A directory last changed a while ago, so that its answers are kept.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  auto age = [&] { ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), old, 0), 0); };
  struct Case {
    const char* on_disk;
    const char* text;
  } cases[] = {{"SWAPPER.DAT", "1234"}, {"swapper.dat", "12"}, {"SwApPeR.DaT", "123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on_disk);
    age();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FindOne("D:\\SWAP\\SWAPPER.DAT"), "rc 18");
    t_.File(dir + "/" + c.on_disk, c.text);
    EXPECT_EQ(FindOne("D:\\SWAP\\SWAPPER.DAT"), std::string(c.on_disk) + " " + std::to_string(std::strlen(c.text)));
    // Gone again: not there at the next search either.
    ASSERT_EQ(::unlink((dir + "/" + c.on_disk).c_str()), 0);
    EXPECT_EQ(FindOne("D:\\SWAP\\SWAPPER.DAT"), "rc 18");
  }
  // The directory replaced by another of the same name with the file in it.
  age();
  EXPECT_EQ(FindOne("D:\\swap\\swapper.dat"), "rc 18");
  const std::string other = t_.Dir("other");
  t_.File(other + "/Swapper.Dat", "x");
  ::utimensat(AT_FDCWD, other.c_str(), old, 0);
  std::filesystem::remove_all(dir);
  std::filesystem::rename(other, dir);
  EXPECT_EQ(FindOne("D:\\swap\\swapper.dat"), "Swapper.Dat 1");
}

// A file asked for by the same name at every refresh: each search tells its
// size of the moment, finds it gone, finds it again in another spelling, and
// follows the drive to another directory when the map changes.
TEST_F(Files, AFileSearchedByNameAgainIsMeasuredAgain) {
  const std::string file = d_ + "/Logs/b.txt";
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "b.txt 2");
  t_.File(file, "bbbbb");
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "b.txt 5");
  EXPECT_EQ(FindOne("D:\\Logs\\Old.Log"), "Old.Log 8");
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "b.txt 5");

  const std::string e = t_.Dir("e");
  t_.File(e + "/Logs/b.txt", "elsewhere");
  t_.Map("C: local drive_c\nD: local " + e + "\nS: swap used=2M total=8M\n");
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "b.txt 9");
  t_.Map("C: local drive_c\nD: local " + d_ + "\nS: swap used=2M total=8M\n");
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "b.txt 5");

  ASSERT_EQ(::unlink(file.c_str()), 0);
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "rc 18");
  t_.File(d_ + "/Logs/B.TXT", "B");
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "B.TXT 1");
  EXPECT_EQ(FindOne("D:\\Logs\\b.txt"), "B.TXT 1");
}

// The entry's three times: the last write's (also given as the creation's,
// which Linux does not keep everywhere) and the last access's, each its own
// when they differ, at the first search of a name and the ones after it.
TEST_F(Files, AFoundFileCarriesItsWriteAndAccessTimes) {
  const std::string file = d_ + "/Logs/b.txt";
  auto at = [](int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
  };
  struct Case {
    time_t access, write;
  } cases[] = {
      {at(2024, 3, 9, 10, 20, 30), at(2021, 11, 5, 8, 4, 2)},  // read long after the write
      {at(2022, 6, 1, 12, 0, 0), at(2022, 6, 1, 12, 0, 0)},    // both at once
  };
  auto packed = [](time_t t, FDATE d, FTIME tm) {
    std::tm lt;
    localtime_r(&t, &lt);
    return d.year == lt.tm_year - 80 && d.month == lt.tm_mon + 1 && d.day == lt.tm_mday &&
           tm.hours == lt.tm_hour && tm.minutes == lt.tm_min && tm.twosecs == lt.tm_sec / 2;
  };
  for (const Case& c : cases) {
    const struct timespec times[2] = {{c.access, 0}, {c.write, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    for (int search = 0; search < 2; ++search) {
      SCOPED_TRACE(testing::Message() << "access " << c.access << ", search " << search);
      HDIR h = HDIR_SYSTEM;
      FILEFINDBUF3L f;
      ULONG count = 1;
      ASSERT_EQ(DosFindFirst("D:\\Logs\\b.txt", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARDL), NO_ERROR);
      EXPECT_TRUE(packed(c.write, f.fdateLastWrite, f.ftimeLastWrite));
      EXPECT_TRUE(packed(c.write, f.fdateCreation, f.ftimeCreation));
      EXPECT_TRUE(packed(c.access, f.fdateLastAccess, f.ftimeLastAccess));
      EXPECT_EQ(DosFindClose(h), NO_ERROR);
    }
  }
}

}  // namespace
}  // namespace os2host
