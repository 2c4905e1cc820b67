// The window manager's side of presentation spaces.
#include "host/pmgpi/ps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <utility>

#include "host/pmgpi/engine.h"

namespace os2host::gpi {

namespace {

// Sets origin and drawing target together. The clip is cut to the framebuffer's size at this call,
// and without a framebuffer it is empty, so nothing is drawn.
void ApplyClip(PresSpace& ps, POINTL origin, std::vector<RECTL> clip) {
  ps.origin = origin;
  ps.target.fb = ps.fb;
  ps.target.clip = ps.fb ? DisjointClip(std::move(clip), ps.fb->width, ps.fb->height) : std::vector<RECTL>{};
}

}  // namespace

// The space keeps fb as a plain pointer and does not own it: call ForgetFramebuffer before fb is
// freed.
HPS CreatePS(Framebuffer* fb, POINTL origin, std::vector<RECTL> clip, HWND hwnd) {
  auto ps = std::make_unique<PresSpace>();
  ps->fb = fb;
  ps->hwnd = hwnd;
  ApplyClip(*ps, origin, std::move(clip));
  return TheEngine().spaces.Add(std::move(ps));
}

void SetPSClip(HPS hps, POINTL origin, std::vector<RECTL> clip) {
  if (PresSpace* ps = TheEngine().Ps(hps)) ApplyClip(*ps, origin, std::move(clip));
}

bool DestroyPS(HPS hps) { return TheEngine().spaces.Remove(hps); }

HWND WindowOfPS(HPS hps) {
  PresSpace* ps = TheEngine().Ps(hps);
  return ps ? ps->hwnd : 0;
}

void ForgetFramebuffer(Framebuffer* fb) {
  // Null would match the spaces that have no framebuffer and remove them all.
  if (!fb) return;
  Engine& e = TheEngine();
  // Handles are collected first, so the table is not changed while ForEach walks it.
  std::vector<HPS> dead;
  e.spaces.ForEach([&](uint32_t h, const PresSpace& ps) {
    if (ps.fb == fb) dead.push_back(h);
  });
  for (HPS h : dead) e.spaces.Remove(h);
}

// Origin, clip, window and framebuffer stay as they are; SetPSClip changes the first two.
void ResetPSAttributes(HPS hps) {
  PresSpace* ps = TheEngine().Ps(hps);
  if (!ps) return;
  ps->color = CLR_DEFAULT;
  ps->back_color = CLR_DEFAULT;
  ps->mix = FM_DEFAULT;
  ps->back_mix = BM_DEFAULT;
  ps->pos = {0, 0};
  ps->rgb_mode = false;
  ps->custom_colors.clear();
  ps->lcids.clear();
  ps->charset = LCID_DEFAULT;
  ps->font = nullptr;
  ps->selection = 0;
}

namespace {

// "10.Helv.Bold.Underscore": the face at that size, with its attributes.
bool ReadPresFont(const char* size_dot_face, Engine::PresFont* out) {
  const char* dot = std::strchr(size_dot_face, '.');
  if (!dot || dot == size_dot_face) return false;
  std::string points(size_dot_face, dot);
  // Digits only, at most four, which keeps the atoi result times ten well inside int.
  if (!std::all_of(points.begin(), points.end(), [](char c) { return c >= '0' && c <= '9'; }) || points.size() > 4)
    return false;
  // Sizes are passed on in tenths of a point: "10" gives 100.
  int decipoints = std::atoi(points.c_str()) * 10;
  // Attributes may follow the face: "10.Helv.Bold.Underscore".
  std::string face(dot + 1);
  USHORT selection = 0;
  if (size_t more = face.find('.'); more != std::string::npos) {
    std::string attrs = face.substr(more + 1);
    face.resize(more);
    size_t start = 0;
    // Takes one name between dots per turn: "Bold.Underscore" sets both bits. Case does not
    // matter, and unknown or empty names are skipped without failing the font.
    while (start <= attrs.size()) {
      size_t end = attrs.find('.', start);
      std::string a = attrs.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (strcasecmp(a.c_str(), "Bold") == 0) selection |= FATTR_SEL_BOLD;
      else if (strcasecmp(a.c_str(), "Underscore") == 0) selection |= FATTR_SEL_UNDERSCORE;
      else if (strcasecmp(a.c_str(), "Strikeout") == 0) selection |= FATTR_SEL_STRIKEOUT;
      else if (strcasecmp(a.c_str(), "Italic") == 0) selection |= FATTR_SEL_ITALIC;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  FontInstance* font = TheEngine().fonts.ForFaceSize(face.c_str(), decipoints);
  if (!font) return false;
  *out = {font, selection};
  return true;
}

}  // namespace

// Parses a string once and answers from the engine's table afterwards. Failures are not stored, so
// an unknown font is looked up again at each call.
const Engine::PresFont* FindPresFont(const char* size_dot_face) {
  if (!size_dot_face) return nullptr;
  Engine& e = TheEngine();
  auto it = e.pres_fonts.find(std::string_view(size_dot_face));
  if (it == e.pres_fonts.end()) {
    Engine::PresFont read;
    if (!ReadPresFont(size_dot_face, &read)) return nullptr;
    it = e.pres_fonts.emplace(size_dot_face, read).first;
  }
  return &it->second;
}

bool SetPSFontFromPresParam(HPS hps, const char* size_dot_face) {
  PresSpace* ps = TheEngine().Ps(hps);
  if (!ps) return false;
  // The font is found before the space is touched, so a failure leaves its current font in place.
  const Engine::PresFont* font = FindPresFont(size_dot_face);
  if (!font) return false;
  ps->font = font->font;
  ps->selection = font->selection;
  ps->charset = LCID_DEFAULT;
  return true;
}

void BlitWithin(Framebuffer* fb, RECTL src, int dx, int dy, const std::vector<RECTL>& clip) {
  if (!fb || (dx == 0 && dy == 0)) return;
  RECTL in;
  // Source pixels outside the framebuffer are dropped, and their destinations keep what they had.
  if (!Intersect(src, {0, 0, fb->width, fb->height}, &in)) return;
  // The source is copied out first: with several clip pieces one piece's
  // destination can be another piece's source.
  const LONG sw = in.xRight - in.xLeft, sh = in.yTop - in.yBottom;
  std::vector<uint32_t> saved(static_cast<size_t>(sw) * static_cast<size_t>(sh));
  for (LONG y = 0; y < sh; ++y)
    std::memcpy(&saved[static_cast<size_t>(y) * sw], fb->RowFromBottom(in.yBottom + y) + in.xLeft,
                sizeof(uint32_t) * static_cast<size_t>(sw));
  const RECTL dst{in.xLeft + dx, in.yBottom + dy, in.xRight + dx, in.yTop + dy};
  // Pieces are cut to the framebuffer, so the writes below stay inside it even where dst reaches
  // past an edge.
  for (const RECTL& c : DisjointClip(clip, fb->width, fb->height)) {
    RECTL d;
    if (!Intersect(dst, c, &d)) continue;
    for (LONG y = d.yBottom; y < d.yTop; ++y) {
      // Subtracting dst's corner gives the place in the saved copy. With src {0,0,3,3} moved up by
      // 1, dst starts at y = 1, so row y = 2 reads saved row 1, from index 3.
      const uint32_t* from = &saved[static_cast<size_t>(y - dst.yBottom) * sw + (d.xLeft - dst.xLeft)];
      std::memcpy(fb->RowFromBottom(y) + d.xLeft, from, sizeof(uint32_t) * static_cast<size_t>(d.xRight - d.xLeft));
    }
  }
}

// The source belongs to the engine, not to one space, and replaces the one set before.
void SetSysColorSource(std::function<uint32_t(LONG sysclr)> source) { TheEngine().sys_colors = std::move(source); }

}  // namespace os2host::gpi
