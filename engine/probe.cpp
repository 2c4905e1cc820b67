// miravel0_probe: everything the engine returns, as "key value" lines.
//
//   miravel0_probe [swap] [memory] [processes]      (all three by default)
//   miravel0_probe ws PID SAMPLES INTERVAL_MS LENGTH  (PID 0: the system)
//   miravel0_probe serve   reads lines of part names, answers each with
//                          those parts and a line "end"
//
// Serving keeps one probe alive while other tools run, so its own pages are
// in the machine's figures for the tools as much as for the engine.
//
// Amounts of the swap and working-set lines are frames of 4096 bytes, the
// memory and RAM lines bytes. Names are the kernel's bytes, with bytes that
// do not print (and the backslash) written as \xHH.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/miravel0.h"
#include "os2.h"

namespace {

// The line goes out while the engine call is still running, so it comes before the result lines of
// the part that made the call.
void APIENTRY PrintError(ULONG handle, ULONG code, ULONG p1, ULONG p2) {
  std::printf("error %lu %lu %lu %lu\n", static_cast<unsigned long>(handle), static_cast<unsigned long>(code),
              static_cast<unsigned long>(p1), static_cast<unsigned long>(p2));
}

// Variadic arguments are not converted to match the format, so these overloads cast each value to
// exactly what %llu and %lu expect, whatever type lies behind ULONG and ULONGLONG.
unsigned long long U(ULONGLONG v) { return static_cast<unsigned long long>(v); }
unsigned long U(ULONG v) { return static_cast<unsigned long>(v); }

// Walks nameLength bytes instead of stopping at a NUL. Escaping the backslash as well keeps the
// output unambiguous: a tab becomes \x09, while a literal backslash becomes \x5c. Blanks pass
// through unchanged, which is why the name is printed last on its line.
std::string Escaped(const MVPROCESS& p) {
  std::string out;
  for (ULONG i = 0; i < p.nameLength; ++i) {
    unsigned char c = static_cast<unsigned char>(p.name[i]);
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      // Room for the backslash, the x, two hex digits and the terminating NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

const char* StateText(ULONG state) {
  switch (state) {
    case MVRAM_MEASURED: return "measured";
    case MVRAM_NO_ACCESS: return "no-access";
    case MVRAM_NO_MEMORY: return "no-memory";
    case MVRAM_GONE: return "gone";
  }
  return "unknown";
}

void Swap(ULONG h) {
  ULONGLONG used = 0, free = 0;
  ULONG rc = MvAnalyzeSwapper(h, &used, &free);
  std::printf("swap.result %lu\nswap.used_frames %llu\nswap.free_frames %llu\n", U(rc), U(used), U(free));
}

// The labels pair with the results by position, so their order must follow the argument order of
// MvFreeMemory.
void Memory(ULONG h) {
  ULONGLONG v[6] = {};
  ULONG rc = MvFreeMemory(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  const char* names[6] = {"free", "idle", "dirty", "long_locked", "short_locked", "both_locked"};
  std::printf("memory.result %lu\n", U(rc));
  for (int i = 0; i < 6; ++i) std::printf("memory.%s %llu\n", names[i], U(v[i]));
}

// The listing has to come first: the RAM call measures the handle's last snapshot, so asking in
// this order refreshes it and makes both lists cover the same processes. The RAM list is one
// record longer, because record 0 stands for the system.
void Processes(ULONG h) {
  PMVPROCESS procs = nullptr;
  ULONG count = MvFindProcesses(h, &procs);
  std::printf("processes.count %lu\n", U(count));
  for (ULONG i = 0; i < count; ++i) {
    const MVPROCESS& p = procs[i];
    // A record with both flags set prints "k", since the kernel thread test comes first.
    const char* flags = p.flags & MVPROC_KERNEL_THREAD ? "k" : p.flags & MVPROC_ZOMBIE ? "z" : "-";
    std::printf("process.%lu %lu %lu %s %llu %s\n", U(p.pid), U(p.parentPid), U(p.threads), flags, U(p.startTime),
                Escaped(p).c_str());
  }
  PMVRAMUSE ram = nullptr;
  ULONGLONG freeRam = 0;
  ULONG ramCount = MvRamUseByProcess(h, &ram, &freeRam);
  std::printf("ram.count %lu\nram.free %llu\n", U(ramCount), U(freeRam));
  for (ULONG i = 0; i < ramCount; ++i)
    std::printf("ram.%lu %s %llu %llu\n", U(ram[i].pid), StateText(ram[i].state), U(ram[i].privateBytes),
                U(ram[i].sharedBytes));
  // Both arrays belong to the caller; procs stays null when nothing was listed.
  if (procs) DosFreeMem(procs);
  if (ram) DosFreeMem(ram);
}

// Starts a collection, takes the samples and stops it again. Returns 1 only when the start is
// refused, in which case there is nothing to stop.
int WorkingSet(ULONG h, ULONG pid, int samples, int intervalMs, ULONG length) {
  ULONG collection = 0;
  ULONG rc = MvWSStart(h, &collection, pid);
  std::printf("ws.start %lu\n", U(rc));
  if (rc != MVWS_STARTED) return 1;
  // Carries the window length into the first tick and the working set out of every tick, so it
  // must live outside the loop and not be reset between samples.
  ULONGLONG ws = length;
  for (int i = 1; i <= samples; ++i) {
    // Sleeping before the tick gives the first sample a full interval after the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    ULONGLONG now = 0, accessed = 0;
    ULONG extra = 0;
    if (pid == 0) {
      ULONGLONG free = 0, idle = 0, resident = 0;
      ULONG used = 0, total = 0;
      // The tick takes whole seconds, so 2500 ms is passed as 2.
      rc = MvWSSystemTick(collection, static_cast<ULONG>(intervalMs / 1000), &now, &ws, &accessed, &free, &idle,
                          &used, &total, &resident, &extra);
      std::printf("ws.sample.%d %lu %llu %llu %llu %llu %llu %lu %lu %llu %lu\n", i, U(rc), U(now), U(ws),
                  U(accessed), U(free), U(idle), U(used), U(total), U(resident), U(extra));
    } else {
      ULONGLONG dllNow = 0, dllWs = 0, dllAccessed = 0;
      rc = MvWSProcessTick2(collection, static_cast<ULONG>(intervalMs / 1000), &now, &ws, &accessed, &dllNow,
                            &dllWs, &dllAccessed, &extra);
      std::printf("ws.sample.%d %lu %llu %llu %llu %llu %llu %llu\n", i, U(rc), U(now), U(ws), U(accessed),
                  U(dllNow), U(dllWs), U(dllAccessed));
      // The failing sample has already been printed; leaving the loop still reaches the stop call
      // below, which ends the collection.
      if (rc != 0) break;
    }
    // Lets a reader on a pipe see each sample as it is taken.
    std::fflush(stdout);
  }
  ULONG cycles = 0;
  ULONGLONG f[6] = {};
  MvWSStop2(&collection, 1, &cycles, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
  std::printf("ws.stop %lu %llu %llu %llu %llu %llu %llu\n", U(cycles), U(f[0]), U(f[1]), U(f[2]), U(f[3]), U(f[4]),
              U(f[5]));
  return 0;
}

// Returns false for an unknown name without printing anything, so that main can exit on it while
// Serve reports it and carries on.
bool Part(ULONG h, const std::string& part) {
  if (part == "swap") Swap(h);
  else if (part == "memory") Memory(h);
  else if (part == "processes") Processes(h);
  else return false;
  return true;
}

void Serve(ULONG h) {
  char line[256];
  while (std::fgets(line, sizeof line, stdin)) {
    for (char* word = std::strtok(line, " \t\n"); word; word = std::strtok(nullptr, " \t\n"))
      if (!Part(h, word)) std::printf("unknown %s\n", word);
    // Sent even for a blank line or an unknown part, so a client can read up to it after every
    // request. Without the flush the answer could sit in the buffer while the client waits.
    std::printf("end\n");
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ULONG version = 0;
  ULONG init = MvInitialize0(&version, PrintError);
  std::printf("init.result %lu\ninit.version 0x%08lx\n", U(init), U(version));
  ULONG h = MvGetHandle0(PrintError);
  int rc = 0;
  if (argc >= 2 && std::strcmp(argv[1], "ws") == 0) {
    if (argc != 6) {
      std::fprintf(stderr, "usage: %s ws PID SAMPLES INTERVAL_MS LENGTH\n", argv[0]);
      return 2;
    }
    rc = WorkingSet(h, static_cast<ULONG>(std::strtoul(argv[2], nullptr, 10)), std::atoi(argv[3]),
                    std::atoi(argv[4]), static_cast<ULONG>(std::strtoul(argv[5], nullptr, 10)));
  } else if (argc == 2 && std::strcmp(argv[1], "serve") == 0) {
    Serve(h);
  } else {
    bool all = argc < 2;
    if (all) {
      for (const char* part : {"swap", "memory", "processes"}) Part(h, part);
    }
    // Parts run in the order given, so those before an unknown name have already printed their
    // lines.
    for (int i = 1; i < argc; ++i)
      if (!Part(h, argv[i])) {
        std::fprintf(stderr, "%s: unknown part %s\n", argv[0], argv[i]);
        return 2;
      }
  }
  MvReleaseHandle0(&h);
  return rc;
}
