/*
 * Starts the library: it loads the engine, binds its functions by name, compares the caller's
 * title with its own and then lets the engine initialise itself. The outcome travels in two parts,
 * the return value and the text buffer, where 0 is kept for differing titles and an empty text
 * with 1 means ready. It also holds the callback that the engine receives at initialisation.
 */
#include "extension/init.h"

#include <cstdio>
#include <cstring>

#include "extension/brenlock.h"

namespace tarnvik {

namespace {

constexpr const char kNoEngine[] = "MIRAVEL0.DLL cannot be found.";
constexpr const char kNoDriver[] = "There is no MIRAVEL2.SYS device driver.";
constexpr const char kWrongDriver[] = "Incorrect version of MIRAVEL2.SYS. Version %u was found and %u is required.";
constexpr const char kInternalError[] = "Internal Miravel2 error. Try later.";

// Needs a target of BRENLOCK_INIT_BUFFER bytes, whatever the message's length; a longer message
// would be cut.
void Put(PSZ text, const char* message) { std::snprintf(text, BRENLOCK_INIT_BUFFER, "%s", message); }

// Overwrites the entry in both cases, so binding a second module leaves no pointer from the first.
// The result lets BindEngine notice the functions that decide OldEngine.
template <typename Fn>
bool Query(HMODULE module, const char* name, Fn* entry) {
  PFN pfn = nullptr;
  const bool found = DosQueryProcAddr(module, 0, name, &pfn) == NO_ERROR;
  *entry = found ? reinterpret_cast<Fn>(pfn) : nullptr;
  return found;
}

}  // namespace

BrenlockState& Brenlock() {
  static BrenlockState state;
  return state;
}

void BindEngine(BrenlockState& st, HMODULE module) {
  EngineEntries& e = st.Engine;
  Query(module, "MvInitialize0", &e.Initialize0);
  Query(module, "MvTerminate0", &e.Terminate0);
  Query(module, "MvGetHandle0", &e.GetHandle0);
  Query(module, "MvReleaseHandle0", &e.ReleaseHandle0);
  Query(module, "MvAnalyzeSwapper", &e.AnalyzeSwapper);
  Query(module, "MvFreeMemory", &e.FreeMemory);
  Query(module, "MvFindProcesses", &e.FindProcesses);
  Query(module, "MvRamUseByProcess", &e.RamUseByProcess);
  Query(module, "MvWSCheck", &e.WSCheck);
  Query(module, "MvWSStart", &e.WSStart);
  Query(module, "MvWSSystemTick", &e.WSSystemTick);
  Query(module, "MvWSProcessTick", &e.WSProcessTick);
  const bool tick2 = Query(module, "MvWSProcessTick2", &e.WSProcessTick2);
  Query(module, "MvWSStop", &e.WSStop);
  const bool stop2 = Query(module, "MvWSStop2", &e.WSStop2);
  // One missing function of the two is enough, so code that sees OldEngine false can count on
  // both.
  st.OldEngine = !tick2 || !stop2;
}

ULONG InitBrenlock(BrenlockState& st, PSZ text) {
  char failed[100] = {};
  // This comes before the title check, so a missing engine is reported even to a program with
  // another title.
  if (DosLoadModule(failed, sizeof failed, "MIRAVEL0", &st.EngineModule) != NO_ERROR) {
    st.EngineModule = NULLHANDLE;
    Put(text, kNoEngine);
    return 1;
  }
  BindEngine(st, st.EngineModule);
  // The comparison includes the terminator, so a title that is merely the beginning of the
  // library's counts as different. The engine has not been initialised at this point.
  if (std::strncmp(text, kBrenlockTitle, BRENLOCK_INIT_BUFFER) != 0) {
    Put(text, kBrenlockTitle);
    return 0;
  }
  ULONG version = 0;
  // An engine without its first function cannot be started: as an internal
  // error rather than a call through nothing.
  const ULONG result = st.Engine.Initialize0 ? st.Engine.Initialize0(&version, error_handler0) : MVINIT_INTERNAL_3;
  switch (result) {
    case MVINIT_READY: {
      // The empty text is what the program takes as ready.
      text[0] = 0;
      COUNTRYCODE cc{0, 0};
      ULONG got = 0;
      // The date and time formats used in reports come from this structure. If the query fails it
      // is zeroed, so nothing half filled is used.
      if (DosQueryCtryInfo(sizeof st.Country, &cc, &st.Country, &got) != NO_ERROR)
        std::memset(&st.Country, 0, sizeof st.Country);
      break;
    }
    case MVINIT_NO_DRIVER:
      Put(text, kNoDriver);
      break;
    case MVINIT_WRONG_VERSION:
      // The engine packs two numbers into version: the high word is the one found, the low word
      // the one required. 0x00020003 reads as version 2 found and 3 required.
      std::snprintf(text, BRENLOCK_INIT_BUFFER, kWrongDriver, static_cast<unsigned>(version >> 16),
                    static_cast<unsigned>(version & 0xFFFF));
      break;
    case MVINIT_INTERNAL_3:
    case MVINIT_INTERNAL_4:
      Put(text, kInternalError);
      break;
    default:
      break;  // the title stays, and the program shows that
  }
  return 1;
}

// The callback has no state parameter, so it writes to the process's instance even when
// InitBrenlock was given another. Line is also where reports are built, so text placed there
// before an engine call may be replaced; ReportProcesses fetches its records before it formats its
// first line.
VOID APIENTRY error_handler0(ULONG handle, ULONG code, ULONG p1, ULONG p2) {
  BrenlockState& st = Brenlock();
  char* b = st.Line;
  const size_t n = sizeof st.Line;
  switch (code) {
    case 1:
      std::snprintf(b, n, "Linear address: no Page Table, linear=%.8X.", p1);
      break;
    case 2:
      std::snprintf(b, n, "Linear address+length: no Page Table, linear=%.8X, length=%.8X.", p1, p2);
      break;
    case 3:
      std::snprintf(b, n, "Linear address: page not present, linear=%.8X.", p1);
      break;
    case 4:
      std::snprintf(b, n, "Linear address+Length: page not present, linear=%.8X, length=%.8X.", p1, p2);
      break;
    case 5:
      std::snprintf(b, n, "Linear address+Length: > 32 bits, linear=%.8X, length=%.8X.", p1, p2);
      break;
    case 6:
      std::snprintf(b, n, "SystemArenaHeaderLinear = %.8X.\nSystemArenaHeaderLinear was not properly located.", p1);
      break;
    default:
      std::snprintf(b, n, "unknown error to error_handler0: mvhandle0=%.8X, error_code=%i, p1=%i, p2=%i.", handle,
                    static_cast<int>(code), static_cast<int>(p1), static_cast<int>(p2));
      break;
  }
}

}  // namespace tarnvik
