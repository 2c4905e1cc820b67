// The sixteen title colours the colour dialog offers, in list order: an
// index of the default colour table and the name the list shows. The
// background (0) and neutral (7) indices are left out.
#ifndef TARNVIK_RESOURCES_COLOR_TABLE_H
#define TARNVIK_RESOURCES_COLOR_TABLE_H

#include "os2/os2.h"

namespace tarnvik {

struct ColorTableRow {
  LONG ColorIndex;
  const char* Name;
};

inline constexpr ColorTableRow ColorTable[] = {
    {CLR_WHITE, "White"},         {CLR_BLACK, "Black"},         {CLR_BLUE, "Blue"},
    {CLR_RED, "Red"},             {CLR_PINK, "Pink"},           {CLR_GREEN, "Green"},
    {CLR_CYAN, "Cyan"},           {CLR_YELLOW, "Yellow"},       {CLR_DARKGRAY, "Dark gray"},
    {CLR_DARKBLUE, "Dark blue"},  {CLR_DARKRED, "Dark red"},    {CLR_DARKPINK, "Dark pink"},
    {CLR_DARKGREEN, "Dark green"}, {CLR_DARKCYAN, "Dark cyan"}, {CLR_BROWN, "Brown"},
    {CLR_PALEGRAY, "Pale gray"},
};
inline constexpr LONG kColorTableRows = static_cast<LONG>(sizeof ColorTable / sizeof ColorTable[0]);
static_assert(kColorTableRows == 16);

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_COLOR_TABLE_H
