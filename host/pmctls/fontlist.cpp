/*
 * Turns the engine's flat list of font records into a tree of families, styles and sizes, and
 * translates between rows of that tree and font attributes. BuildFontList filters and groups the
 * records, then has AddSizes expand each face into its sizes. The Pick functions search the
 * finished tree for the rows to start from, and AttrsOf goes the other way, from a chosen style
 * and size to a FATTRS. They rely on the order the build leaves behind: "Normal" first, sizes
 * ascending. The tree holds copies of the metrics, so it outlives the records, and no state is
 * kept between calls.
 */
#include "host/pmctls/fontlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <tuple>

namespace os2host::fontdlg {

namespace {

// A name that fills the whole field has no terminator, so the length is bounded by the field.
std::string Name(const char (&field)[FACESIZE]) { return std::string(field, strnlen(field, FACESIZE)); }

// "Courier Bold" of family "Courier" is its "Bold"; the face that carries
// the family's own name is its "Normal".
std::string StyleLabel(const std::string& family, const std::string& face) {
  if (strcasecmp(family.c_str(), face.c_str()) == 0) return "Normal";
  // The blank after the family name is required: "Helvetica" in a family "Helv" is no style
  // "etica" and keeps its full name as label.
  if (face.size() > family.size() + 1 && strncasecmp(face.c_str(), family.c_str(), family.size()) == 0 &&
      face[family.size()] == ' ')
    return face.substr(family.size() + 1);
  return face;
}

// Works in double so that the product cannot overflow a LONG, and rounds to the nearest pixel.
LONG Scaled(LONG v, int num, int den) { return static_cast<LONG>(std::lround(double(v) * num / den)); }

// Derives the metrics of an outline face at another size by scaling from the record's nominal
// size. With a nominal 120 and 100 wanted, a height of 16 becomes 16 * 100 / 120 = 13.3, so 13. A
// record without a nominal size counts as 10 points.
FONTMETRICS ScaledOutline(const FONTMETRICS& m, SHORT decipoints) {
  FONTMETRICS s = m;
  const int nominal = m.sNominalPointSize > 0 ? m.sNominalPointSize : 100;
  for (LONG* v : {&s.lEmHeight, &s.lXHeight, &s.lMaxAscender, &s.lMaxDescender, &s.lLowerCaseAscent,
                  &s.lLowerCaseDescent, &s.lInternalLeading, &s.lExternalLeading, &s.lAveCharWidth, &s.lMaxCharInc,
                  &s.lEmInc, &s.lMaxBaselineExt})
    *v = Scaled(*v, decipoints, nominal);
  s.sNominalPointSize = decipoints;
  // The engine's match number names the record's own size only.
  if (decipoints != nominal) s.lMatch = 0;
  return s;
}

// Fills a style's sizes in two passes. The strikes must all be in before the outline sizes, since
// each outline size is dropped if its exact decipoints are taken. A strike of 98 does not displace
// an outline 100; both stay and SizeLabels tells them apart.
void AddSizes(StyleChoice& style, const std::vector<const FONTMETRICS*>& fonts, const std::vector<SHORT>& outline) {
  for (const FONTMETRICS* m : fonts) {
    if (m->fsDefn & FM_DEFN_OUTLINE) continue;
    style.sizes.push_back({m->sNominalPointSize, false, *m});
  }
  for (const FONTMETRICS* m : fonts) {
    if (!(m->fsDefn & FM_DEFN_OUTLINE)) continue;
    for (SHORT dp : outline) {
      // A strike of the same size is the sharper of the two.
      const bool taken = std::any_of(style.sizes.begin(), style.sizes.end(),
                                     [&](const SizeChoice& c) { return c.decipoints == dp; });
      if (!taken) style.sizes.push_back({dp, true, ScaledOutline(*m, dp)});
    }
    break;  // one outline form is enough
  }
  // Strikes of equal point size are not merged; the lower one comes first.
  std::stable_sort(style.sizes.begin(), style.sizes.end(), [](const SizeChoice& a, const SizeChoice& b) {
    return std::tie(a.decipoints, a.metrics.lMaxBaselineExt) < std::tie(b.decipoints, b.metrics.lMaxBaselineExt);
  });
}

// Only the bold bit of the selection counts. Without it the first style not labelled "Bold" is
// taken, normally "Normal"; if no style fits, the first one serves, and -1 means the family has no
// styles.
int StyleBySelection(const FamilyChoice& f, USHORT selection) {
  const bool bold = selection & FATTR_SEL_BOLD;
  for (size_t i = 0; i < f.styles.size(); ++i)
    if ((f.styles[i].label == "Bold") == bold) return static_cast<int>(i);
  return f.styles.empty() ? -1 : 0;
}

}  // namespace

std::vector<SHORT> ParsePointSizes(const char* list) {
  std::vector<SHORT> out;
  if (!list) return out;
  const char* p = list;
  while (*p) {
    while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    if (!*p) break;
    char* end = nullptr;
    const double pt = std::strtod(p, &end);
    // No number starts here, so the whole word is skipped; without this the loop would stay on the
    // same character.
    if (end == p) {
      while (*p && *p != ' ' && *p != ',' && *p != '\t') ++p;
      continue;
    }
    p = end;
    // The number is dropped, and the next round finds "pt" to be no number and skips it.
    if (*p && *p != ' ' && *p != ',' && *p != '\t') continue;  // "12pt" is no size
    // Written as a negated range so that NaN, which strtod accepts, is refused too. The upper
    // bound keeps the decipoints at 7200 or less, well within a SHORT.
    if (!(pt >= 1 && pt <= 720)) continue;
    const SHORT dp = static_cast<SHORT>(std::lround(pt * 10));
    // Duplicates are compared after rounding, so "10 10.04" gives a single 100.
    if (std::find(out.begin(), out.end(), dp) == out.end()) out.push_back(dp);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Each flag only takes fonts away: with none set every font passes, and two opposite flags
// together leave nothing.
bool Allowed(const FONTMETRICS& m, ULONG fl) {
  const bool outline = (m.fsDefn & FM_DEFN_OUTLINE) != 0;
  const bool fixed = (m.fsType & FM_TYPE_FIXED) != 0;
  if ((fl & FNTS_BITMAPONLY) && outline) return false;
  if ((fl & FNTS_VECTORONLY) && !outline) return false;
  if ((fl & FNTS_FIXEDWIDTHONLY) && !fixed) return false;
  if ((fl & FNTS_PROPORTIONALONLY) && fixed) return false;
  return true;
}

FontList BuildFontList(const std::vector<FONTMETRICS>& fonts, ULONG fl, const char* ptSizeList) {
  std::vector<SHORT> outline = ParsePointSizes(ptSizeList);
  // Covers both a missing list and one without a single usable size, so an outline face always has
  // sizes to offer.
  if (outline.empty()) outline.assign(std::begin(kDefaultOutlineSizes), std::end(kDefaultOutlineSizes));

  // Families, and the faces of each in the engine's order.
  struct Faces {
    std::string family;
    std::vector<std::pair<std::string, std::vector<const FONTMETRICS*>>> faces;
  };
  std::vector<Faces> grouped;
  for (const FONTMETRICS& m : fonts) {
    if (!Allowed(m, fl)) continue;
    std::string family = Name(m.szFamilyname);
    const std::string face = Name(m.szFacename);
    // A record without a family name forms a family under its face name; one without a face name
    // is skipped, as it could not be asked for later.
    if (family.empty()) family = face;
    if (face.empty()) continue;
    auto g = std::find_if(grouped.begin(), grouped.end(), [&](const Faces& x) { return x.family == family; });
    if (g == grouped.end()) g = grouped.insert(grouped.end(), Faces{family, {}});
    auto f = std::find_if(g->faces.begin(), g->faces.end(), [&](const auto& x) { return x.first == face; });
    if (f == g->faces.end()) f = g->faces.insert(g->faces.end(), {face, {}});
    // Points into the caller's vector, which holds still during this call; AddSizes copies the
    // records before it ends.
    f->second.push_back(&m);
  }

  FontList list;
  for (const Faces& g : grouped) {
    FamilyChoice family{g.family, {}};
    for (const auto& [face, metrics] : g.faces) {
      StyleChoice style{StyleLabel(g.family, face), 0, {}};
      AddSizes(style, metrics, outline);
      family.styles.push_back(std::move(style));
    }
    // Only "Normal" is moved; the other styles keep the engine's order. The synthesized bold below
    // depends on this, as it looks for "Normal" at the front alone.
    std::stable_sort(family.styles.begin(), family.styles.end(),
                     [](const StyleChoice& a, const StyleChoice& b) { return a.label == "Normal" && b.label != "Normal"; });
    const bool hasBold = std::any_of(family.styles.begin(), family.styles.end(),
                                     [](const StyleChoice& s) { return s.label == "Bold"; });
    if (!hasBold && !(fl & FNTS_NOSYNTHESIZEDFONTS) && !family.styles.empty() &&
        family.styles.front().label == "Normal") {
      // Copied before the insert, which may move the styles in memory. The metrics keep the normal
      // face's name and match number, so AttrsOf asks for that face plus the bold selection flag.
      StyleChoice bold = family.styles.front();
      bold.label = "Bold";
      bold.synthesized = FATTR_SEL_BOLD;
      for (SizeChoice& s : bold.sizes) s.metrics.usWeightClass = 7;
      family.styles.insert(family.styles.begin() + 1, std::move(bold));
    }
    list.push_back(std::move(family));
  }
  std::stable_sort(list.begin(), list.end(), [](const FamilyChoice& a, const FamilyChoice& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  return list;
}

std::string SizeLabel(SHORT decipoints) {
  char text[16];
  if (decipoints % 10)
    std::snprintf(text, sizeof text, "%d.%d", decipoints / 10, decipoints % 10);
  else
    std::snprintf(text, sizeof text, "%d", decipoints / 10);
  return text;
}

// The rows run parallel to sizes, so a selected row is an index into it. Strikes of 98 and 120
// read "10" and "12"; with an outline 100 added, 98 and 100 both round to 10 and become "9.8" and
// "10". Sizes with equal decipoints do not count as a clash, because tenths would not separate
// them.
std::vector<std::string> SizeLabels(const std::vector<SizeChoice>& sizes) {
  auto whole = [](SHORT dp) { return (dp + 5) / 10; };
  std::vector<std::string> rows;
  for (const SizeChoice& c : sizes) {
    const bool shared = std::count_if(sizes.begin(), sizes.end(), [&](const SizeChoice& o) {
                          return o.decipoints != c.decipoints && whole(o.decipoints) == whole(c.decipoints);
                        }) > 0;
    rows.push_back(shared ? SizeLabel(c.decipoints) : std::to_string(whole(c.decipoints)));
  }
  return rows;
}

FATTRS AttrsOf(const StyleChoice& style, const SizeChoice& size) {
  const FONTMETRICS& m = size.metrics;
  FATTRS a{};
  a.usRecordLength = sizeof a;
  a.fsSelection = style.synthesized;
  // Zero for an outline scaled away from its nominal size, which leaves the face name and height
  // to identify the font.
  a.lMatch = m.lMatch;
  std::memcpy(a.szFacename, m.szFacename, FACESIZE);
  // The copy takes the whole field, which may lack a terminator.
  a.szFacename[FACESIZE - 1] = '\0';
  a.idRegistry = m.idRegistry;
  a.usCodePage = m.usCodePage;
  a.lMaxBaselineExt = m.lMaxBaselineExt;
  a.lAveCharWidth = m.lAveCharWidth;
  if (size.outline) a.fsFontUse = FATTR_FONTUSE_OUTLINE;
  return a;
}

// Returns -1 only for a style without sizes. With rows 13, 16 and 20 pixels high, a height of 17
// gives the row of 16; a height of 18 is equally far from 16 and 20 and takes the earlier, smaller
// one.
int SizeByHeight(const StyleChoice& style, LONG height, LONG match) {
  int best = -1;
  LONG bestDiff = 0;
  for (size_t i = 0; i < style.sizes.size(); ++i) {
    const FONTMETRICS& m = style.sizes[i].metrics;
    // An exact match number ends the search at once, but a known height has to agree with it.
    if (match != 0 && m.lMatch == match && (height <= 0 || m.lMaxBaselineExt == height)) return static_cast<int>(i);
    const LONG diff = std::abs(m.lMaxBaselineExt - height);
    if (best < 0 || diff < bestDiff) {
      best = static_cast<int>(i);
      bestDiff = diff;
    }
  }
  return best;
}

// Works like SizeByHeight on decipoints: 100 against rows of 98 and 120 gives the 98.
int SizeByPoints(const StyleChoice& style, LONG decipoints) {
  int best = -1;
  LONG bestDiff = 0;
  for (size_t i = 0; i < style.sizes.size(); ++i) {
    const LONG diff = std::abs(style.sizes[i].decipoints - decipoints);
    if (best < 0 || diff < bestDiff) {
      best = static_cast<int>(i);
      bestDiff = diff;
    }
  }
  return best;
}

// Looks for the face by name first, then settles the style, then the size within it. An unknown
// face leaves the first family in place, and an empty list leaves all three rows at -1.
Pick PickForAttrs(const FontList& list, const FATTRS& attrs) {
  Pick p;
  if (list.empty()) return p;
  const std::string face(attrs.szFacename, strnlen(attrs.szFacename, FACESIZE));
  p.family = 0;
  int faceStyle = -1;
  for (size_t f = 0; f < list.size() && faceStyle < 0; ++f) {
    for (size_t s = 0; s < list[f].styles.size(); ++s) {
      const StyleChoice& st = list[f].styles[s];
      // A synthesized style carries the normal face's name in its metrics and must not pass for a
      // face of its own.
      if (st.synthesized || st.sizes.empty()) continue;
      if (strcasecmp(st.sizes.front().metrics.szFacename, face.c_str()) == 0) {
        p.family = static_cast<int>(f);
        faceStyle = static_cast<int>(s);
        break;
      }
    }
  }
  const FamilyChoice& family = list[static_cast<size_t>(p.family)];
  // A face of its own wins; the selection flags choose among the styles
  // of the face's family only when they ask for more than the face is.
  p.style = faceStyle >= 0 && family.styles[static_cast<size_t>(faceStyle)].label != "Normal"
                ? faceStyle
                : StyleBySelection(family, attrs.fsSelection);
  if (p.style < 0) return p;
  const StyleChoice& style = family.styles[static_cast<size_t>(p.style)];
  // A match number belongs to one run's list; from a stored record only the
  // height is sure, so the number counts only together with the height.
  p.size = faceStyle >= 0 ? SizeByHeight(style, attrs.lMaxBaselineExt, attrs.lMatch)
                          : SizeByHeight(style, attrs.lMaxBaselineExt, 0);
  // Without a height there is nothing to measure against, so the row nearest to 10 points is
  // taken.
  if (attrs.lMaxBaselineExt <= 0) p.size = SizeByPoints(style, 100);
  return p;
}

Pick PickForFamily(const FontList& list, const char* name, LONG decipoints) {
  Pick p;
  if (list.empty()) return p;
  p.family = 0;
  // A null or empty name skips the search and leaves the first family chosen.
  for (size_t f = 0; name && *name && f < list.size(); ++f)
    if (strcasecmp(list[f].name.c_str(), name) == 0) p.family = static_cast<int>(f);
  const FamilyChoice& family = list[static_cast<size_t>(p.family)];
  if (family.styles.empty()) return p;
  // The first style is "Normal" wherever the family has one.
  p.style = 0;
  p.size = SizeByPoints(family.styles.front(), decipoints > 0 ? decipoints : 100);
  return p;
}

}  // namespace os2host::fontdlg
