// Memory objects: reserved address space whose pages are committed one by
// one. A reservation is an inaccessible, unreserved mapping; committing a page
// makes it accessible, and the kernel gives it a physical page only when it is
// first touched, so a store that reserves megabytes and commits as it grows
// costs what it holds, 4 KiB at a time.
//
// Every object is recorded here with its committed pages, so a call on an
// address that was never allocated, or a range that runs past its object, is
// refused instead of protecting or unmapping memory the host did not hand out.
#include "os2/bsedosmem.h"

#include <sys/mman.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr uintptr_t kPage = 4096;

constexpr ULONG kAccess = PAG_READ | PAG_WRITE | PAG_EXECUTE;

// Page states: 0 is reserved only, otherwise the committed access bits.
struct MemoryObject {
  uintptr_t base = 0;
  uintptr_t size = 0;     // whole pages
  ULONG access = 0;       // the access given at allocation, for PAG_DEFAULT
  ULONG shareFlags = 0;   // OBJ_GIVEABLE / OBJ_GETTABLE of shared objects
  bool shared = false;
  std::vector<uint8_t> pages;

  uintptr_t end() const { return base + size; }
};

class MemoryObjects {
 public:
  std::mutex lock;
  std::map<uintptr_t, MemoryObject> objects;  // by base address

  MemoryObject* containing(uintptr_t address) {
    auto it = objects.upper_bound(address);
    if (it == objects.begin()) return nullptr;
    --it;
    return address < it->second.end() ? &it->second : nullptr;
  }
};

MemoryObjects& Objects() {
  // Never destroyed: memory may still be freed by static destructors of
  // other modules at exit.
  static MemoryObjects* objects = new MemoryObjects;
  return *objects;
}

int Protection(ULONG access) {
  int prot = PROT_NONE;
  if (access & (PAG_READ | PAG_WRITE | PAG_EXECUTE)) prot |= PROT_READ;
  if (access & PAG_WRITE) prot |= PROT_WRITE;
  if (access & PAG_EXECUTE) prot |= PROT_EXEC;
  return prot;
}

uintptr_t RoundUp(uintptr_t n) { return (n + kPage - 1) & ~(kPage - 1); }

APIRET Allocate(PPVOID ppb, ULONG cb, ULONG flag, ULONG allowed, bool shared) {
  if (ppb == nullptr || cb == 0) return ERROR_INVALID_PARAMETER;
  // Guard pages would need the platform's exception dispatch, which the host
  // does not have; refusing is better than handing out a page that never
  // signals.
  if (flag & PAG_GUARD) return ERROR_NOT_SUPPORTED;
  if ((flag & ~allowed) != 0 || (flag & kAccess) == 0) return ERROR_INVALID_PARAMETER;

  const uintptr_t size = RoundUp(cb);
  void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;

  MemoryObject object;
  object.base = reinterpret_cast<uintptr_t>(p);
  object.size = size;
  object.access = flag & kAccess;
  object.shared = shared;
  object.shareFlags = flag & fSHARE;
  object.pages.assign(size / kPage, 0);
  if (flag & PAG_COMMIT) {
    if (mprotect(p, size, Protection(object.access)) != 0) {
      munmap(p, size);
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    object.pages.assign(size / kPage, static_cast<uint8_t>(object.access));
  }

  MemoryObjects& all = Objects();
  std::lock_guard<std::mutex> guard(all.lock);
  all.objects.emplace(object.base, std::move(object));
  *ppb = p;
  return NO_ERROR;
}

}  // namespace

OS2HOST_EXTERN_C APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
  return Allocate(ppb, cb, flag, kAccess | PAG_COMMIT | OBJ_TILE | PAG_GUARD, false);
}

OS2HOST_EXTERN_C APIRET APIENTRY DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag) {
  // Named objects exist to be found by another process; there is none.
  if (pszName != nullptr) return ERROR_NOT_SUPPORTED;
  // An unnamed shared object that can be neither given nor got is useless,
  // and the platform refuses it the same way.
  if ((flag & fSHARE) == 0) return ERROR_INVALID_PARAMETER;
  return Allocate(ppb, cb, flag, kAccess | PAG_COMMIT | OBJ_TILE | PAG_GUARD | fSHARE, true);
}

OS2HOST_EXTERN_C APIRET APIENTRY DosFreeMem(PVOID pb) {
  MemoryObjects& all = Objects();
  std::lock_guard<std::mutex> guard(all.lock);
  auto it = all.objects.find(reinterpret_cast<uintptr_t>(pb));
  if (it == all.objects.end()) return ERROR_INVALID_ADDRESS;
  munmap(pb, it->second.size);
  all.objects.erase(it);
  return NO_ERROR;
}

OS2HOST_EXTERN_C APIRET APIENTRY DosSetMem(PVOID pb, ULONG cb, ULONG flag) {
  if (cb == 0) return ERROR_INVALID_PARAMETER;
  if (flag & ~(kAccess | PAG_GUARD | PAG_COMMIT | PAG_DECOMMIT | PAG_DEFAULT)) return ERROR_INVALID_PARAMETER;
  if (flag & PAG_GUARD) return ERROR_NOT_SUPPORTED;
  const bool commit = flag & PAG_COMMIT;
  const bool decommit = flag & PAG_DECOMMIT;
  const ULONG access = flag & kAccess;
  const bool useDefault = flag & PAG_DEFAULT;
  if (commit && decommit) return ERROR_INVALID_PARAMETER;
  if (decommit && (access || useDefault)) return ERROR_INVALID_PARAMETER;
  if (useDefault && access) return ERROR_INVALID_PARAMETER;
  if (!decommit && !access && !useDefault) return ERROR_INVALID_PARAMETER;

  MemoryObjects& all = Objects();
  std::lock_guard<std::mutex> guard(all.lock);
  const uintptr_t address = reinterpret_cast<uintptr_t>(pb);
  MemoryObject* object = all.containing(address);
  if (object == nullptr) return ERROR_INVALID_ADDRESS;
  const uintptr_t first = address & ~(kPage - 1);
  const uintptr_t last = RoundUp(address + cb);
  if (last > object->end()) return ERROR_INVALID_ADDRESS;

  const size_t from = (first - object->base) / kPage;
  const size_t to = (last - object->base) / kPage;
  for (size_t i = from; i < to; ++i) {
    const bool committed = object->pages[i] != 0;
    if (commit ? committed : !committed) return ERROR_ACCESS_DENIED;
  }

  void* start = reinterpret_cast<void*>(first);
  const size_t length = last - first;
  uint8_t state = 0;
  if (decommit) {
    // Give the pages back to the kernel; a later commit sees zeros, as a
    // freshly committed page must.
    madvise(start, length, MADV_DONTNEED);
    if (mprotect(start, length, PROT_NONE) != 0) return ERROR_ACCESS_DENIED;
  } else {
    const ULONG wanted = useDefault ? object->access : access;
    if (mprotect(start, length, Protection(wanted)) != 0) return ERROR_NOT_ENOUGH_MEMORY;
    state = static_cast<uint8_t>(wanted);
  }
  for (size_t i = from; i < to; ++i) object->pages[i] = state;
  return NO_ERROR;
}

OS2HOST_EXTERN_C APIRET APIENTRY DosQueryMem(PVOID pb, PULONG pcb, PULONG pflag) {
  if (pcb == nullptr || pflag == nullptr) return ERROR_INVALID_PARAMETER;
  MemoryObjects& all = Objects();
  std::lock_guard<std::mutex> guard(all.lock);
  const uintptr_t address = reinterpret_cast<uintptr_t>(pb) & ~(kPage - 1);
  const uintptr_t wanted = RoundUp(static_cast<uintptr_t>(*pcb) + (reinterpret_cast<uintptr_t>(pb) - address));
  MemoryObject* object = all.containing(address);
  if (object == nullptr) {
    uintptr_t length = wanted;
    auto next = all.objects.upper_bound(address);
    if (next != all.objects.end() && next->first - address < length) length = next->first - address;
    *pcb = static_cast<ULONG>(length);
    *pflag = PAG_FREE;
    return NO_ERROR;
  }
  size_t i = (address - object->base) / kPage;
  const uint8_t state = object->pages[i];
  uintptr_t length = 0;
  const size_t count = object->pages.size();
  while (i < count && object->pages[i] == state && length < wanted) {
    length += kPage;
    ++i;
  }
  ULONG flags = state != 0 ? (state | PAG_COMMIT) : object->access;
  if (object->shared) flags |= PAG_SHARED;
  if (address == object->base) flags |= PAG_BASE;
  *pcb = static_cast<ULONG>(length);
  *pflag = flags;
  return NO_ERROR;
}

namespace {

APIRET CheckShared(PVOID pb, ULONG flag, ULONG needed) {
  if ((flag & ~kAccess) != 0 || (flag & kAccess) == 0) return ERROR_INVALID_PARAMETER;
  MemoryObjects& all = Objects();
  std::lock_guard<std::mutex> guard(all.lock);
  MemoryObject* object = all.containing(reinterpret_cast<uintptr_t>(pb));
  if (object == nullptr || !object->shared) return ERROR_INVALID_ADDRESS;
  if ((object->shareFlags & needed) == 0) return ERROR_ACCESS_DENIED;
  return NO_ERROR;
}

}  // namespace

// The host runs the program and its extension in one process, so the
// receiver of a giveable object already sees it; giving and getting only
// check that the object allows it.
OS2HOST_EXTERN_C APIRET APIENTRY DosGiveSharedMem(PVOID pb, PID, ULONG flag) {
  return CheckShared(pb, flag, OBJ_GIVEABLE);
}

OS2HOST_EXTERN_C APIRET APIENTRY DosGetSharedMem(PVOID pb, ULONG flag) {
  return CheckShared(pb, flag, OBJ_GETTABLE);
}
