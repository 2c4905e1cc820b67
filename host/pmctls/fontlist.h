// What the font dialog offers, apart from its windows: the engine's public
// fonts that the caller's flags allow, as families, the styles of each
// family and the sizes of each style, and the font attributes of a choice.
//
// Bitmap faces offer their real strikes (the engine gives their point size
// at the display's 96 dpi); outline faces offer the caller's point-size list
// or ours. A family without a bold face of its own offers a synthesized
// "Bold", which the engine draws from the normal face.
#ifndef OS2HOST_PMCTLS_FONTLIST_H
#define OS2HOST_PMCTLS_FONTLIST_H

#include <string>
#include <vector>

#include "os2/os2.h"

namespace os2host::fontdlg {

struct SizeChoice {
  SHORT decipoints = 0;  // tenths of a point
  bool outline = false;
  // The face's metrics at this size: the engine's record for a bitmap
  // strike, the outline record scaled for an outline size.
  FONTMETRICS metrics{};
};

struct StyleChoice {
  std::string label;          // "Normal", "Bold", ...
  USHORT synthesized = 0;     // FATTR_SEL_* the engine adds to the face
  std::vector<SizeChoice> sizes;  // by growing size
};

struct FamilyChoice {
  std::string name;
  std::vector<StyleChoice> styles;  // "Normal" first
};

using FontList = std::vector<FamilyChoice>;

// Rows of the three lists; -1 for none.
struct Pick {
  int family = -1;
  int style = -1;
  int size = -1;
  bool operator==(const Pick&) const = default;
};

// The outline sizes when the caller gives none.
inline constexpr SHORT kDefaultOutlineSizes[] = {80, 90, 100, 110, 120, 140, 160, 180, 200, 240, 360};

// Point sizes of a list such as "8 10 12.5 14": blanks or commas between
// them; anything that is no size from 1 to 720 points is left out.
std::vector<SHORT> ParsePointSizes(const char* list);

// Whether the FNTS_* filter flags let a font through.
bool Allowed(const FONTMETRICS& m, ULONG fl);

// Families in the order of their names, case-blind.
FontList BuildFontList(const std::vector<FONTMETRICS>& fonts, ULONG fl, const char* ptSizeList);

// "10", "10.5".
std::string SizeLabel(SHORT decipoints);
// The rows of a style's size list: whole points ("11" for 10.5, "10" for
// 9.8), as a user thinks of sizes, except where two sizes of the list would
// read the same; those keep their tenths.
std::vector<std::string> SizeLabels(const std::vector<SizeChoice>& sizes);

// The attributes GpiCreateLogFont realises as this choice: a strike by its
// match number and height, an outline size by its height.
FATTRS AttrsOf(const StyleChoice& style, const SizeChoice& size);

// The size row nearest to a height in pixels (the one the very record if
// match is non-zero and found), or to a size in decipoints.
int SizeByHeight(const StyleChoice& style, LONG height, LONG match);
int SizeByPoints(const StyleChoice& style, LONG decipoints);

// The choice that shows the font of `attrs`: its family, the style of its
// selection flags, its size. Families and styles that are not there fall
// back to the first.
Pick PickForAttrs(const FontList& list, const FATTRS& attrs);
// The same from a family name and a size in decipoints (0: 10 points).
Pick PickForFamily(const FontList& list, const char* family, LONG decipoints);

}  // namespace os2host::fontdlg

#endif  // OS2HOST_PMCTLS_FONTLIST_H
