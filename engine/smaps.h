// smaps, one mapping at a time. One process's smaps can run to megabytes
// (20,000 mappings give 14 MB of text), so it is parsed in chunks as it is
// read and each mapping is handed on once its lines are complete; nothing
// keeps the whole text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/procparse.h"

namespace miravel0 {

struct Mapping {
  uint64_t start = 0, end = 0;
  char perms[5] = "----";
  uint64_t offset = 0;
  uint32_t devMajor = 0, devMinor = 0;
  uint64_t inode = 0;
  std::string path;  // as the kernel prints it, " (deleted)" included
  MemFigures figures;
};

class SmapsParser {
 public:
  using Sink = std::function<void(const Mapping&)>;
  explicit SmapsParser(Sink sink) : sink_(std::move(sink)) {}
  void Feed(std::string_view chunk);
  // The last mapping (and a last line without its newline).
  void Finish();

 private:
  void Line(std::string_view line);
  Sink sink_;
  std::string partial_;
  Mapping current_;
  bool open_ = false;
};

// Reads a mapping's header line ("start-end perms offset dev inode path").
bool ParseMappingHeader(std::string_view line, Mapping& m);

// Whether the first bytes of a file are those of an ELF shared object
// (e_type ET_DYN; PIE executables are that too, so the caller sets the
// executable itself apart).
bool IsSharedObjectHeader(std::string_view head);
// The guess by name, for files that cannot be opened (deleted, another
// mount namespace): "*.so", "*.so.N.N", the dynamic loader.
bool LooksLikeLibraryName(std::string_view path);

// Splits a process's mappings into its own memory and its libraries', in
// the order smaps lists them: a library's file mappings, the anonymous
// mapping right after its last writable one (its .bss), and the mappings
// the kernel provides to every process. Everything else is the process's.
class LibraryClassifier {
 public:
  // True when a file mapping is a shared library (not the executable).
  using IsLibraryFile = std::function<bool(const Mapping&)>;
  explicit LibraryClassifier(IsLibraryFile isLibraryFile) : isLibraryFile_(std::move(isLibraryFile)) {}
  bool IsLibrary(const Mapping& m);

 private:
  IsLibraryFile isLibraryFile_;
  uint64_t libraryWritableEnd_ = UINT64_MAX;
};

}  // namespace miravel0
