// Layout of a help page: a pure function of the panel, the width and the
// font metrics. The viewer paints only what it gives, and the plain text of
// scripts comes from it too, so what is read and what is seen agree.
#ifndef OS2HOST_HELPMGR_VIEWER_LAYOUT_H
#define OS2HOST_HELPMGR_VIEWER_LAYOUT_H

#include <array>
#include <string>
#include <vector>

#include "host/helpmgr/helpfile.h"

namespace os2host::help {

enum class Face : uint8_t { Body, Strong, Title, Heading, Subheading, Example, Link, kCount };

struct FaceMetrics {
  int height = 16;     // baseline to baseline
  int descender = 4;
  std::array<unsigned short, 256> advance{};  // per character of code page 850
};

struct PageFonts {
  std::array<FaceMetrics, static_cast<size_t>(Face::kCount)> face;
  const FaceMetrics& of(Face f) const { return face[static_cast<size_t>(f)]; }
  int Width(Face f, std::string_view text) const;
};

struct Run {
  int x = 0;
  Face face = Face::Body;
  std::string text;
  int link = -1;  // index into PageLayout::links
  bool spaceBefore = false;  // a blank between it and the run before
  int col = -1;              // plain text: the column it starts at, if it starts one
};

struct Row {
  int y = 0;  // top, from the page's top
  int height = 0;
  int descender = 0;
  bool gap = false;  // a blank line before it in plain text
  std::vector<Run> runs;
};

struct PageLink {
  uint16_t target = 0;
  std::vector<size_t> rows;  // the rows it has runs in
};

struct PageLayout {
  std::vector<Row> rows;
  std::vector<PageLink> links;
  int height = 0;
  int width = 0;
};

inline constexpr int kPageMargin = 8;

// The panel's title heads the page; blocks follow in order.
PageLayout LayOutPage(const Panel& page, int width, const PageFonts& fonts);

// The page as text: a line per row, a blank line between blocks, list
// markers as they show, links in [brackets].
std::string PlainText(const PageLayout& layout);

// The row holding the point (page coordinates from the top), or -1.
int RowAt(const PageLayout& layout, int y);

}  // namespace os2host::help

#endif  // OS2HOST_HELPMGR_VIEWER_LAYOUT_H
