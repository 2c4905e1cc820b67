/*
 * Picks a public bitmap font of a given face for the device behind a presentation space and
 * describes it in a FATTRS, ready for GpiCreateLogFont. The first font that fits wins; if none
 * does, or memory runs out, the caller's FATTRS is left untouched.
 */
#include "monitor/select_font.h"

#include <cstring>

namespace tarnvik {

void SelectBitmapFont(HPS hps, PCSZ face, FATTRS* fattrs, SHORT minPointSize, USHORT selection) {
  LONG res[2] = {0, 0};
  DevQueryCaps(GpiQueryDevice(hps), CAPS_HORIZONTAL_FONT_RES, 2, res);

  LONG none = 0;
  // Asking for zero fonts returns how many there are, which sizes the buffer for the second query.
  LONG count = GpiQueryFonts(hps, QF_PUBLIC, face, &none, sizeof(FONTMETRICS), nullptr);
  if (count <= 0) return;
  PVOID mem = nullptr;
  if (DosAllocMem(&mem, static_cast<ULONG>(count) * sizeof(FONTMETRICS), PAG_COMMIT | PAG_READ | PAG_WRITE) !=
      NO_ERROR)
    return;
  auto* fm = static_cast<PFONTMETRICS>(mem);
  GpiQueryFonts(hps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), fm);

  for (LONG i = 0; i < count; ++i) {
    // Bitmap fonts are drawn for one resolution, so both directions must equal the device's.
    if (fm[i].sXDeviceRes != res[0] || fm[i].sYDeviceRes != res[1]) continue;
    if (fm[i].sNominalPointSize < minPointSize) continue;
    if (fm[i].fsDefn & FM_DEFN_OUTLINE) continue;
    std::memset(fattrs, 0, sizeof *fattrs);
    fattrs->usRecordLength = sizeof(FATTRS);
    fattrs->fsSelection = selection;
    // The match number ties the request to this very font, not just to its face name.
    fattrs->lMatch = fm[i].lMatch;
    std::memcpy(fattrs->szFacename, fm[i].szFacename, FACESIZE);
    fattrs->idRegistry = fm[i].idRegistry;
    fattrs->lMaxBaselineExt = fm[i].lMaxBaselineExt;
    fattrs->lAveCharWidth = fm[i].lAveCharWidth;
    break;
  }
  DosFreeMem(mem);
}

}  // namespace tarnvik
