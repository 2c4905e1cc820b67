// DosLoadModule and friends. A module is a shared library found only in
// places the user controls: beside the running executable, then along the
// LIBPATH of CONFIG.SYS. Never the current directory and never the dynamic
// linker's own search, which LD_LIBRARY_PATH can point anywhere (an empty
// entry there means the current directory).
//
// The file is opened once, checked on that descriptor and loaded from it
// (/proc/self/fd/N), so that nobody can swap it between the check and the
// load. Loading that way hides the module's directory from the dynamic
// linker ($ORIGIN becomes /proc/self/fd), so the module's own dependencies are
// loaded here first, from its directory or the system's library directories,
// under the same checks; the linker then finds them already loaded by name.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bsedossys.h"
#include "host/doscalls/environment.h"
#include "host/doscalls/hostview.h"

namespace os2host {

namespace {

struct Module {
  void* dl = nullptr;
  std::vector<void*> deps;  // dependencies this module brought in
  std::string path;
  int refs = 0;
};

struct ModuleTable {
  std::mutex lock;
  std::map<HMODULE, Module> modules;
  ULONG next = 1;
  std::map<int, int> fd_names_used;  // see ProcFdName
};

ModuleTable& Table() {
  static ModuleTable* t = new ModuleTable;
  return *t;
}

constexpr HMODULE kHmodTag = 0x4D000000u;

const char* const kSystemLibDirs[] = {
#if defined(__x86_64__)
    "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu",
#elif defined(__aarch64__)
    "/lib/aarch64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
#endif
    "/lib64", "/usr/lib64", "/lib", "/usr/lib",
};

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ExecutableDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return DirName(buf);
}

namespace {

// Directories searched for a module, in order.
std::vector<std::string> ModuleDirs() {
  std::vector<std::string> dirs;
  if (std::string exe = ExecutableDir(); !exe.empty()) dirs.push_back(exe);
  ConfigSysSettings cfg = ReadConfigSys();
  auto it = cfg.statements.find("LIBPATH");
  if (it == cfg.statements.end()) return dirs;
  std::string_view rest(it->second);
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string entry(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.erase(0, 1);
    // "." (the current directory) and relative entries name no fixed place.
    bool drive = entry.size() >= 2 && ((entry[0] | 0x20) >= 'a' && (entry[0] | 0x20) <= 'z') && entry[1] == ':';
    if (!drive) continue;
    std::string host;
    if (ResolveOs2Path(entry, &host) == NO_ERROR && !host.empty() && host[0] == '/') dirs.push_back(host);
  }
  return dirs;
}

// The checks a module file passes before it runs in this process.
bool Trustworthy(int fd, const std::string& path) {
  struct stat st;
  const char* why = nullptr;
  if (fstat(fd, &st) != 0) why = std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if (st.st_uid != 0 && st.st_uid != geteuid()) why = "owned by another user";
  else if (st.st_mode & (S_IWGRP | S_IWOTH)) why = "writable by group or others";
  if (!why) return true;
  std::fprintf(stderr, "os2host: not loading %s: %s\n", path.c_str(), why);
  return false;
}

enum class Found { kYes, kNo, kRefused };

Found OpenIn(const std::vector<std::string>& dirs, const std::string& file, bool follow_links, int* fd,
             std::string* path) {
  for (const std::string& dir : dirs) {
    std::string p = dir + "/" + file;
    int f = open(p.c_str(), O_RDONLY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
    if (f < 0) {
      if (errno == ELOOP) {
        std::fprintf(stderr, "os2host: not loading %s: a symbolic link\n", p.c_str());
        return Found::kRefused;
      }
      continue;
    }
    if (!Trustworthy(f, p)) {
      close(f);
      return Found::kRefused;
    }
    *fd = f;
    *path = p;
    return Found::kYes;
  }
  return Found::kNo;
}

bool ReadAt(int fd, void* buf, size_t n, off_t off) {
  char* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = pread(fd, p, n, off);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
    off += r;
  }
  return true;
}

// DT_NEEDED names of an ELF shared object of this machine; nullopt when the
// file is no such object.
std::optional<std::vector<std::string>> NeededLibraries(int fd) {
  Elf64_Ehdr eh;
  if (!ReadAt(fd, &eh, sizeof eh, 0) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_type != ET_DYN || eh.e_phentsize != sizeof(Elf64_Phdr) ||
      eh.e_phnum == 0 || eh.e_phnum > 256)
    return std::nullopt;
#if defined(__x86_64__)
  if (eh.e_machine != EM_X86_64) return std::nullopt;
#elif defined(__aarch64__)
  if (eh.e_machine != EM_AARCH64) return std::nullopt;
#endif
  std::vector<Elf64_Phdr> ph(eh.e_phnum);
  if (!ReadAt(fd, ph.data(), ph.size() * sizeof(Elf64_Phdr), static_cast<off_t>(eh.e_phoff))) return std::nullopt;
  const Elf64_Phdr* dyn = nullptr;
  for (const Elf64_Phdr& p : ph)
    if (p.p_type == PT_DYNAMIC) dyn = &p;
  std::vector<std::string> needed;
  if (!dyn) return needed;
  if (dyn->p_filesz > (1u << 20)) return std::nullopt;
  std::vector<Elf64_Dyn> entries(dyn->p_filesz / sizeof(Elf64_Dyn));
  if (!ReadAt(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), static_cast<off_t>(dyn->p_offset)))
    return std::nullopt;
  uint64_t strtab = 0, strsz = 0;
  std::vector<uint64_t> offsets;
  for (const Elf64_Dyn& d : entries) {
    if (d.d_tag == DT_NULL) break;
    if (d.d_tag == DT_NEEDED) offsets.push_back(d.d_un.d_val);
    if (d.d_tag == DT_STRTAB) strtab = d.d_un.d_ptr;
    if (d.d_tag == DT_STRSZ) strsz = d.d_un.d_val;
  }
  if (offsets.empty()) return needed;
  if (strsz == 0 || strsz > (1u << 20)) return std::nullopt;
  std::optional<uint64_t> file_off;
  for (const Elf64_Phdr& p : ph)
    if (p.p_type == PT_LOAD && strtab >= p.p_vaddr && strtab + strsz <= p.p_vaddr + p.p_filesz)
      file_off = p.p_offset + (strtab - p.p_vaddr);
  if (!file_off) return std::nullopt;
  std::string table(strsz, '\0');
  if (!ReadAt(fd, table.data(), strsz, static_cast<off_t>(*file_off))) return std::nullopt;
  for (uint64_t o : offsets) {
    if (o >= strsz) return std::nullopt;
    needed.emplace_back(table.c_str() + o);
  }
  return needed;
}

// The name under which the dynamic linker is asked for descriptor fd. It
// remembers objects by the name they were opened with, so a name that once
// stood for another file (a descriptor number is reused) must not come back:
// each reuse gets one more slash, which the kernel ignores.
std::string ProcFdName(int fd) {
  int& used = Table().fd_names_used[fd];
  std::string name = "/proc/self" + std::string(static_cast<size_t>(used) + 1, '/') + "fd/" + std::to_string(fd);
  ++used;
  return name;
}

// Loads the checked file open on fd and, first, its dependencies. On failure
// *missing names what could not be found or loaded.
APIRET LoadChecked(int fd, const std::string& path, int depth, std::vector<void*>* deps, void** dl,
                   std::string* missing) {
  std::optional<std::vector<std::string>> needed = NeededLibraries(fd);
  if (!needed) {
    std::fprintf(stderr, "os2host: not loading %s: not a shared library of this machine\n", path.c_str());
    if (depth > 0) *missing = path.substr(path.rfind('/') + 1);
    return ERROR_BAD_FORMAT;
  }
  for (const std::string& name : *needed) {
    if (void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(h);
      continue;
    }
    if (depth >= 8 || name.find('/') != std::string::npos) {
      *missing = name;
      return ERROR_FILE_NOT_FOUND;
    }
    int dep_fd = -1;
    std::string dep_path;
    Found f = OpenIn({DirName(path)}, name, false, &dep_fd, &dep_path);
    if (f == Found::kNo) {
      std::vector<std::string> sys(std::begin(kSystemLibDirs), std::end(kSystemLibDirs));
      f = OpenIn(sys, name, true, &dep_fd, &dep_path);
    }
    if (f != Found::kYes) {
      *missing = name;
      return f == Found::kNo ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    }
    void* dep = nullptr;
    APIRET rc = LoadChecked(dep_fd, dep_path, depth + 1, deps, &dep, missing);
    close(dep_fd);
    if (rc != NO_ERROR) return rc;
    deps->push_back(dep);
    // The linker must find what we loaded by the name the module asks for;
    // a dependency that does not call itself so (no DT_SONAME, or another
    // one) would be looked for by the linker's own search, where
    // LD_LIBRARY_PATH or the current directory can offer anything.
    void* known = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (known) dlclose(known);
    if (known != dep) {
      std::fprintf(stderr, "os2host: not loading %s: its dependency %s does not carry that name (DT_SONAME)\n",
                   path.c_str(), dep_path.c_str());
      *missing = name;
      return ERROR_ACCESS_DENIED;
    }
  }
  std::string proc = ProcFdName(fd);
  *dl = dlopen(proc.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (*dl) return NO_ERROR;
  const char* err = dlerror();
  std::fprintf(stderr, "os2host: cannot load %s: %s\n", path.c_str(), err ? err : "unknown error");
  // A dependency is named by its file; the module itself by the caller's name.
  if (depth > 0) *missing = path.substr(path.rfind('/') + 1);
  return ERROR_BAD_FORMAT;
}

void CopyName(PSZ buf, ULONG cb, const std::string& name) {
  if (!buf || cb == 0) return;
  size_t n = std::min<size_t>(name.size(), cb - 1);
  std::memcpy(buf, name.data(), n);
  buf[n] = 0;
}

bool ValidModuleName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (unsigned char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
          c == '$'))
      return false;
  return true;
}

}  // namespace

}  // namespace os2host

extern "C" {

APIRET APIENTRY DosLoadModule(PSZ pszObjNameBuf, ULONG cbObjNameBuf, PCSZ pszModName, PHMODULE phmod) {
  using namespace os2host;
  if (!pszModName || !phmod) return ERROR_INVALID_PARAMETER;
  std::string name(pszModName);
  // A trailing ".DLL" is the platform's way of spelling the same module.
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(c | 0x20);
    if (ext == ".dll") name.resize(name.size() - 4);
  }
  if (!ValidModuleName(name)) {
    CopyName(pszObjNameBuf, cbObjNameBuf, pszModName);
    return ERROR_INVALID_NAME;
  }
  std::string file = "lib";
  for (char c : name) file += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  file += ".so";

  int fd = -1;
  std::string path;
  Found f = OpenIn(ModuleDirs(), file, false, &fd, &path);
  if (f != Found::kYes) {
    CopyName(pszObjNameBuf, cbObjNameBuf, pszModName);
    return f == Found::kNo ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  }
  ModuleTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  Module m;
  m.path = path;
  std::string missing;
  APIRET rc = LoadChecked(fd, path, 0, &m.deps, &m.dl, &missing);
  close(fd);
  if (rc != NO_ERROR) {
    for (auto it = m.deps.rbegin(); it != m.deps.rend(); ++it) dlclose(*it);
    CopyName(pszObjNameBuf, cbObjNameBuf, missing.empty() ? std::string(pszModName) : missing);
    return rc;
  }
  // The same library loaded twice is one module with two references.
  for (auto& [h, other] : t.modules) {
    if (other.dl == m.dl) {
      dlclose(m.dl);
      for (auto it = m.deps.rbegin(); it != m.deps.rend(); ++it) dlclose(*it);
      ++other.refs;
      *phmod = h;
      return NO_ERROR;
    }
  }
  m.refs = 1;
  HMODULE h = kHmodTag | (t.next++ & 0x00FFFFFFu);
  t.modules[h] = std::move(m);
  *phmod = h;
  return NO_ERROR;
}

APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  (void)ordinal;
  using namespace os2host;
  if (!ppfn) return ERROR_INVALID_PARAMETER;
  ModuleTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.modules.find(hmod);
  if (it == t.modules.end()) return ERROR_INVALID_HANDLE;
  // Shared libraries export names only; there is nothing to find by ordinal.
  if (!pszName || !*pszName) return ERROR_PROC_NOT_FOUND;
  dlerror();
  void* sym = dlsym(it->second.dl, pszName);
  if (!sym) return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(sym);
  return NO_ERROR;
}

APIRET APIENTRY DosFreeModule(HMODULE hmod) {
  using namespace os2host;
  ModuleTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.modules.find(hmod);
  if (it == t.modules.end()) return ERROR_INVALID_HANDLE;
  if (--it->second.refs > 0) return NO_ERROR;
  dlclose(it->second.dl);
  for (auto d = it->second.deps.rbegin(); d != it->second.deps.rend(); ++d) dlclose(*d);
  t.modules.erase(it);
  return NO_ERROR;
}

}  // extern "C"
