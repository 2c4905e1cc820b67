// The Prf* calls over ProfileStore.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bseerr.h"
#include "host/doscalls/hostview.h"
#include "host/pmshapi/profile.h"
#include "host/pmshapi/profile_store.h"
#include "pmshl.h"

namespace os2host {

namespace {

// Implements the Prf* calls on top of ProfileStore. A handle is turned into an ordered list of
// stores; queries go through Lookup, which searches that list, and writes go to its first store
// through Update. The size, data and string queries share Lookup, so they agree on what a null
// application or key means. The string write and the integer query are thin layers over the other
// calls. All state sits in one Profiles registry, and the helpers in the unnamed namespace expect
// the caller to hold its lock.
constexpr HINI kHiniTag = 0x1A000000u;

// `user` and `system` stay null until first used and live outside `open`, so closing a handle
// cannot drop them.
struct Profiles {
  std::recursive_mutex lock;
  std::map<HINI, std::unique_ptr<ProfileStore>> open;
  ULONG next = 1;
  std::unique_ptr<ProfileStore> user, system;
};

// Allocated once and not deleted, so a Prf* call made while static objects are being destroyed
// still finds the registry.
Profiles& Registry() {
  static Profiles* p = new Profiles;
  return *p;
}

// A failed open leaves the slot empty, so the next call tries again. Opening with create off
// accepts a missing file as an empty profile; the first change then writes it.
ProfileStore* SystemStore(Profiles& p, bool user) {
  std::unique_ptr<ProfileStore>& slot = user ? p.user : p.system;
  if (!slot) {
    std::string host;
    if (ResolveOs2Path(user ? "C:\\OS2\\OS2.INI" : "C:\\OS2\\OS2SYS.INI", &host, false) != NO_ERROR) return nullptr;
    slot = ProfileStore::Open(host, false);
  }
  return slot.get();
}

// The profiles a handle reads, in order; the first is the one it writes.
std::vector<ProfileStore*> Stores(Profiles& p, HINI hini) {
  std::vector<ProfileStore*> out;
  auto add = [&](ProfileStore* s) {
    if (s) out.push_back(s);
  };
  if (hini == HINI_PROFILE) {
    add(SystemStore(p, true));
    add(SystemStore(p, false));
  } else if (hini == HINI_USERPROFILE) {
    add(SystemStore(p, true));
  } else if (hini == HINI_SYSTEMPROFILE) {
    // An unknown or closed handle adds nothing, and callers take the empty list as failure.
    add(SystemStore(p, false));
  } else if (auto it = p.open.find(hini); it != p.open.end()) {
    add(it->second.get());
  }
  return out;
}

// Names one after another, each with its zero, and a final zero.
std::string NameList(const std::vector<ProfileStore*>& stores, const char* app) {
  std::vector<std::string> names;
  // Keeps the first occurrence, compared byte for byte, so a name found in both the user and the
  // system profile is listed once.
  auto add = [&](const std::string& n) {
    for (const std::string& x : names)
      if (x == n) return;
    names.push_back(n);
  };
  for (ProfileStore* s : stores) {
    const ProfileData& d = s->Data();
    // Applications A and B give "A\0B\0\0", 5 bytes; with no names the result is the final zero
    // alone.
    if (!app) {
      for (const ProfileData::App& a : d.apps) add(a.name);
    } else if (const ProfileData::App* a = d.FindApp(app)) {
      for (const ProfileData::Key& k : a->keys) add(k.name);
    }
  }
  std::string out;
  for (const std::string& n : names) {
    out += n;
    out += '\0';
  }
  out += '\0';
  return out;
}

bool AppExists(const std::vector<ProfileStore*>& stores, const char* app) {
  for (ProfileStore* s : stores)
    if (s->Data().FindApp(app)) return true;
  return false;
}

// The value or the list the arguments ask for; false when there is none.
bool Lookup(HINI hini, PCSZ app, PCSZ key, std::string* out) {
  Profiles& p = Registry();
  std::vector<ProfileStore*> stores = Stores(p, hini);
  if (stores.empty()) return false;
  // A null application lists applications whatever the key is, and succeeds even when there are
  // none. A null key lists keys only if some store has the application.
  if (!app || (!key && AppExists(stores, app))) {
    *out = NameList(stores, app);
    return true;
  }
  if (!key) return false;
  // The first store with the key wins, so a user value hides the system one.
  for (ProfileStore* s : stores) {
    if (const std::string* v = s->Data().Find(app, key)) {
      *out = *v;
      return true;
    }
  }
  return false;
}

}  // namespace

// `next` keeps counting, so a handle from before the reset is not handed out again at once.
void ResetProfilesForTests() {
  Profiles& p = Registry();
  std::lock_guard<std::recursive_mutex> hold(p.lock);
  p.open.clear();
  p.user.reset();
  p.system.reset();
}

}  // namespace os2host

using os2host::Registry;

extern "C" {

HINI APIENTRY PrfOpenProfile(HAB, PCSZ pszFileName) {
  if (!pszFileName || !*pszFileName) return 0;
  std::string host;
  if (os2host::ResolveOs2Path(pszFileName, &host, false) != NO_ERROR) return 0;
  // With create on, a missing file is written immediately. This happens before the registry lock
  // is taken, so slow file work does not hold up other calls.
  std::unique_ptr<os2host::ProfileStore> store = os2host::ProfileStore::Open(host, true);
  if (!store) return 0;
  os2host::Profiles& p = Registry();
  std::lock_guard<std::recursive_mutex> hold(p.lock);
  // The counter fills the low 24 bits under the tag: the first handle is 0x1A000001.
  HINI h = os2host::kHiniTag | (p.next++ & 0x00FFFFFFu);
  p.open[h] = std::move(store);
  return h;
}

BOOL APIENTRY PrfCloseProfile(HINI hini) {
  os2host::Profiles& p = Registry();
  std::lock_guard<std::recursive_mutex> hold(p.lock);
  // Everything is on disk already; closing only lets go of the handle.
  return p.open.erase(hini) ? TRUE : FALSE;
}

// The size includes the zeros of a name list or stored string. On FALSE `*pulReqLen` is left as it
// was.
BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  if (!pulReqLen) return FALSE;
  std::lock_guard<std::recursive_mutex> hold(Registry().lock);
  std::string v;
  if (!os2host::Lookup(hini, pszApp, pszKey, &v)) return FALSE;
  *pulReqLen = static_cast<ULONG>(v.size());
  return TRUE;
}

BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferMax) {
  if (!pBuffer || !pulBufferMax) return FALSE;
  std::lock_guard<std::recursive_mutex> hold(Registry().lock);
  std::string v;
  if (!os2host::Lookup(hini, pszApp, pszKey, &v)) return FALSE;
  // A short buffer still succeeds: 165 bytes into room for 10 copies 10 and reports 10.
  ULONG n = v.size() < *pulBufferMax ? static_cast<ULONG>(v.size()) : *pulBufferMax;
  std::memcpy(pBuffer, v.data(), n);
  *pulBufferMax = n;
  return TRUE;
}

BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, CPVOID pData, ULONG cchDataLen) {
  if (!pszApp || !*pszApp || (pszKey && !*pszKey)) return FALSE;
  os2host::Profiles& p = Registry();
  std::lock_guard<std::recursive_mutex> hold(p.lock);
  std::vector<os2host::ProfileStore*> stores = os2host::Stores(p, hini);
  if (stores.empty()) return FALSE;
  // Update also succeeds when nothing changed, so `found` is what makes deleting an absent key or
  // application return FALSE.
  bool found = true;
  bool ok = stores.front()->Update([&](os2host::ProfileData& d) {
    if (!pszKey) found = d.DeleteApp(pszApp);
    else if (!pData) found = d.DeleteKey(pszApp, pszKey);
    else d.Set(pszApp, pszKey, std::string(static_cast<const char*>(pData), cchDataLen));
  });
  return ok && found ? TRUE : FALSE;
}

ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                                     ULONG cchBufferMax) {
  if (!pBuffer || cchBufferMax == 0) return 0;
  std::lock_guard<std::recursive_mutex> hold(Registry().lock);
  std::string v;
  char* buf = static_cast<char*>(pBuffer);
  if (!os2host::Lookup(hini, pszApp, pszKey, &v)) {
    // Returning 0 is how PrfQueryProfileInt tells an absent key from an empty string, which
    // returns 1.
    if (!pszDefault) {
      buf[0] = 0;
      return 0;
    }
    v = pszDefault;
  }
  // A stored "22\0" is cut to 2 characters and returns 3, the zero counted.
  if (pszApp && pszKey) {
    // A string ends at its first zero; one is added when the value has none.
    size_t z = v.find('\0');
    if (z != std::string::npos) v.resize(z);
    size_t n = std::min<size_t>(v.size(), cchBufferMax - 1);
    std::memcpy(buf, v.data(), n);
    buf[n] = 0;
    return static_cast<ULONG>(n + 1);
  }
  size_t n = std::min<size_t>(v.size(), cchBufferMax);
  std::memcpy(buf, v.data(), n);
  return static_cast<ULONG>(n);
}

BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  // The stored length includes the zero; null data passes through as a request to delete.
  return PrfWriteProfileData(hini, pszApp, pszKey, pszData, pszData ? static_cast<ULONG>(std::strlen(pszData) + 1) : 0);
}

LONG APIENTRY PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  if (!pszApp || !pszKey) return sDefault;
  char buf[32];
  if (PrfQueryProfileString(hini, pszApp, pszKey, nullptr, buf, sizeof buf) == 0) return sDefault;
  // A value with no leading number gives 0, not `sDefault`, which is used for absent keys.
  return static_cast<LONG>(std::strtol(buf, nullptr, 10));
}

}  // extern "C"
