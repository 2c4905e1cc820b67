// A stand-in for the analysis engine that answers from a fixture file, so
// that the extension's reports and collections can be checked to the byte
// on figures a test chooses. The file is named by MIRAVEL0_FAKE and read
// at every call, so a script may change it between two samples.
//
//   init RESULT [VERSION]            MvInitialize0's answer (default 0)
//   swap USED FREE                   frames
//   memory FREE IDLE DIRTY LONG SHORT BOTH
//   freeram BYTES
//   process PID PPID THREADS FLAGS NAME   NAME: rest of the line, \n \t \\ \xHH
//   ram PID STATE PRIVATE SHARED     the first one is the system's
//   check RESULT                     MvWSCheck
//   start RESULT                     MvWSStart
//   tick RESULT NOW WS ACC DLLNOW DLLWS DLLACC    one per sample, the last repeats
//   systick NOW WS ACC FREE IDLE USED TOTAL RESIDENT EXTRA   the same
//   stop CYCLES MIN REC ACC DLLMIN DLLREC DLLACC
//
// Built twice: with FAKE_OLD_ENGINE it lacks the second-generation
// working-set functions.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/miravel0.h"

namespace {

struct Fixture {
  ULONG init = 0, version = 0;
  ULONGLONG swap[2] = {};
  ULONGLONG memory[6] = {};
  ULONGLONG freeRam = 0;
  std::vector<MVPROCESS> processes;
  std::vector<MVRAMUSE> ram;
  ULONG check = 1, start = 0;
  std::vector<std::vector<ULONGLONG>> ticks, systicks;
  std::vector<ULONGLONG> stop = std::vector<ULONGLONG>(7, 0);
};

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    if (e == 'n') out += '\n';
    else if (e == 't') out += '\t';
    else if (e == 'x' && i + 2 < s.size() + 1) {
      out += static_cast<char>(std::strtoul(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else out += e;
  }
  return out;
}

std::vector<ULONGLONG> Numbers(std::istringstream& in) {
  std::vector<ULONGLONG> v;
  std::string w;
  while (in >> w) v.push_back(std::strtoull(w.c_str(), nullptr, 0));
  return v;
}

Fixture Load() {
  Fixture f;
  const char* path = std::getenv("MIRAVEL0_FAKE");
  if (!path) return f;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string key;
    if (!(in >> key) || key[0] == '#') continue;
    if (key == "process") {
      MVPROCESS p{};
      ULONG flags = 0;
      in >> p.pid >> p.parentPid >> p.threads >> flags;
      p.flags = flags;
      std::string rest;
      std::getline(in, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      const std::string name = Unescape(rest);
      p.nameLength = static_cast<ULONG>(name.size() < MV_NAME_MAX ? name.size() : MV_NAME_MAX);
      std::memcpy(p.name, name.data(), p.nameLength);
      f.processes.push_back(p);
      continue;
    }
    const std::vector<ULONGLONG> v = Numbers(in);
    auto at = [&](size_t i) { return i < v.size() ? v[i] : 0; };
    if (key == "init") {
      f.init = static_cast<ULONG>(at(0));
      f.version = static_cast<ULONG>(at(1));
    } else if (key == "swap") {
      f.swap[0] = at(0);
      f.swap[1] = at(1);
    } else if (key == "memory") {
      for (int i = 0; i < 6; ++i) f.memory[i] = at(i);
    } else if (key == "freeram") {
      f.freeRam = at(0);
    } else if (key == "ram") {
      f.ram.push_back({static_cast<ULONG>(at(0)), static_cast<ULONG>(at(1)), at(2), at(3)});
    } else if (key == "check") {
      f.check = static_cast<ULONG>(at(0));
    } else if (key == "start") {
      f.start = static_cast<ULONG>(at(0));
    } else if (key == "tick") {
      f.ticks.push_back(v);
    } else if (key == "systick") {
      f.systicks.push_back(v);
    } else if (key == "stop") {
      f.stop = v;
      f.stop.resize(7, 0);
    }
  }
  return f;
}

template <typename T>
ULONG Hand(const std::vector<T>& items, T** out) {
  *out = nullptr;
  if (items.empty()) return 0;
  void* mem = nullptr;
  if (DosAllocMem(&mem, static_cast<ULONG>(items.size() * sizeof(T)), PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR)
    return 0;
  std::memcpy(mem, items.data(), items.size() * sizeof(T));
  *out = static_cast<T*>(mem);
  return static_cast<ULONG>(items.size());
}

size_t g_sample = 0;

const std::vector<ULONGLONG>* Sample(const std::vector<std::vector<ULONGLONG>>& list) {
  if (list.empty()) return nullptr;
  const size_t i = g_sample < list.size() ? g_sample : list.size() - 1;
  ++g_sample;
  return &list[i];
}

ULONGLONG Get(const std::vector<ULONGLONG>* v, size_t i) { return v && i < v->size() ? (*v)[i] : 0; }

}  // namespace

extern "C" {

ULONG APIENTRY MvInitialize0(PULONG version, PFN_MV_ERROR_HANDLER handler) {
  const Fixture f = Load();
  *version = f.version;
  // Once, so that a report's caller sees the callback is harmless.
  if (handler) handler(1, 99, 2, 3);
  return f.init;
}
ULONG APIENTRY MvTerminate0(VOID) { return 0; }
ULONG APIENTRY MvGetHandle0(PFN_MV_ERROR_HANDLER) { return 7; }
ULONG APIENTRY MvReleaseHandle0(PULONG handle) {
  *handle = 0;
  return 0;
}
ULONG APIENTRY MvAnalyzeSwapper(ULONG, PULONGLONG used, PULONGLONG free) {
  const Fixture f = Load();
  *used = f.swap[0];
  *free = f.swap[1];
  return 0;
}
ULONG APIENTRY MvFreeMemory(ULONG, PULONGLONG a, PULONGLONG b, PULONGLONG c, PULONGLONG d, PULONGLONG e,
                            PULONGLONG g) {
  const Fixture f = Load();
  *a = f.memory[0];
  *b = f.memory[1];
  *c = f.memory[2];
  *d = f.memory[3];
  *e = f.memory[4];
  *g = f.memory[5];
  return 0;
}
ULONG APIENTRY MvFindProcesses(ULONG, PMVPROCESS* records) { return Hand(Load().processes, records); }
ULONG APIENTRY MvRamUseByProcess(ULONG, PMVRAMUSE* records, PULONGLONG freeRam) {
  const Fixture f = Load();
  *freeRam = f.freeRam;
  return Hand(f.ram, records);
}
ULONG APIENTRY MvWSCheck(ULONG) { return Load().check; }
ULONG APIENTRY MvWSStart(ULONG, PULONG collection, ULONG) {
  *collection = 1;
  g_sample = 0;
  return Load().start;
}
ULONG APIENTRY MvWSSystemTick(ULONG, ULONG, PULONGLONG now, PULONGLONG ws, PULONGLONG acc, PULONGLONG free,
                              PULONGLONG idle, PULONG used, PULONG total, PULONGLONG resident, PULONG extra) {
  const Fixture f = Load();
  const std::vector<ULONGLONG>* v = Sample(f.systicks);
  *now = Get(v, 0);
  *ws = Get(v, 1);
  *acc = Get(v, 2);
  *free = Get(v, 3);
  *idle = Get(v, 4);
  *used = static_cast<ULONG>(Get(v, 5));
  *total = static_cast<ULONG>(Get(v, 6));
  *resident = Get(v, 7);
  *extra = static_cast<ULONG>(Get(v, 8));
  return 0;
}
ULONG APIENTRY MvWSProcessTick(ULONG, ULONG, PULONGLONG now, PULONGLONG ws, PULONGLONG acc, PULONG extra) {
  const Fixture f = Load();
  const std::vector<ULONGLONG>* v = Sample(f.ticks);
  *now = Get(v, 1);
  *ws = Get(v, 2);
  *acc = Get(v, 3);
  *extra = 0;
  return static_cast<ULONG>(Get(v, 0));
}
ULONG APIENTRY MvWSStop(PULONG collection, ULONG, PULONG cycles, PULONGLONG minimum, PULONGLONG recommended,
                        PULONGLONG accessed) {
  const Fixture f = Load();
  *collection = 0;
  *cycles = static_cast<ULONG>(f.stop[0]);
  *minimum = f.stop[1];
  *recommended = f.stop[2];
  *accessed = f.stop[3];
  return 0;
}

#ifndef FAKE_OLD_ENGINE
ULONG APIENTRY MvWSProcessTick2(ULONG, ULONG, PULONGLONG now, PULONGLONG ws, PULONGLONG acc, PULONGLONG dllNow,
                                PULONGLONG dllWs, PULONGLONG dllAcc, PULONG extra) {
  const Fixture f = Load();
  const std::vector<ULONGLONG>* v = Sample(f.ticks);
  *now = Get(v, 1);
  *ws = Get(v, 2);
  *acc = Get(v, 3);
  *dllNow = Get(v, 4);
  *dllWs = Get(v, 5);
  *dllAcc = Get(v, 6);
  *extra = 0;
  return static_cast<ULONG>(Get(v, 0));
}
ULONG APIENTRY MvWSStop2(PULONG collection, ULONG, PULONG cycles, PULONGLONG minimum, PULONGLONG recommended,
                         PULONGLONG accessed, PULONGLONG dllMinimum, PULONGLONG dllRecommended,
                         PULONGLONG dllAccessed) {
  const Fixture f = Load();
  *collection = 0;
  *cycles = static_cast<ULONG>(f.stop[0]);
  *minimum = f.stop[1];
  *recommended = f.stop[2];
  *accessed = f.stop[3];
  *dllMinimum = f.stop[4];
  *dllRecommended = f.stop[5];
  *dllAccessed = f.stop[6];
  return 0;
}
#endif

}  // extern "C"
