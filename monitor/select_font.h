// Choosing a public bitmap font by face name and minimum size.
#ifndef TARNVIK_MONITOR_SELECT_FONT_H
#define TARNVIK_MONITOR_SELECT_FONT_H

#include "os2/os2.h"

namespace tarnvik {

// Fills *fattrs for the first public bitmap font of the face whose device
// resolutions are the display's font resolutions and whose nominal size is
// at least minPointSize tenths of a point; selection goes to fsSelection.
// Leaves *fattrs as it was when no font qualifies.
void SelectBitmapFont(HPS hps, PCSZ face, FATTRS* fattrs, SHORT minPointSize, USHORT selection);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_SELECT_FONT_H
