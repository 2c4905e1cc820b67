// Pixels of the X11 driver: framebuffers in memory the server shares, and
// presenting the tiles of them that changed.
#include "host/drivers/x11/x11_display.h"

#include <X11/Xatom.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace os2host::x11 {

// ---------------------------------------------------------------------------
// Shared framebuffers.

ShmPixels::~ShmPixels() {
  for (auto& seg : segments_) shmdt(seg->shmaddr);
}

uint32_t* ShmPixels::Allocate(size_t count) {
  if (refused_ || !dpy_) return nullptr;
  auto seg = std::make_unique<XShmSegmentInfo>();
  seg->shmid = shmget(IPC_PRIVATE, count * sizeof(uint32_t), IPC_CREAT | 0600);
  if (seg->shmid < 0) return nullptr;
  void* addr = shmat(seg->shmid, nullptr, 0);
  // Marked for removal at once: it lives until both sides have let go, and
  // a crash leaves nothing behind.
  shmctl(seg->shmid, IPC_RMID, nullptr);
  if (addr == reinterpret_cast<void*>(-1)) return nullptr;
  seg->shmaddr = static_cast<char*>(addr);
  seg->readOnly = True;
  ArmTrap(dpy_);
  XShmAttach(dpy_, seg.get());
  if (!DisarmTrap(dpy_)) {
    shmdt(addr);
    refused_ = true;  // a server on another machine cannot see our memory
    return nullptr;
  }
  segments_.push_back(std::move(seg));
  return static_cast<uint32_t*>(addr);
}

void ShmPixels::Release(uint32_t* words, size_t) {
  auto it = std::find_if(segments_.begin(), segments_.end(),
                         [&](const auto& seg) { return seg->shmaddr == reinterpret_cast<char*>(words); });
  if (it == segments_.end()) return;
  // The server lets go after the puts still queued before this; the memory
  // is there for them until then, whatever we do with our mapping.
  if (dpy_) XShmDetach(dpy_, it->get());
  shmdt((*it)->shmaddr);
  segments_.erase(it);
}

const XShmSegmentInfo* ShmPixels::SegmentOf(const uint32_t* words) const {
  for (const auto& seg : segments_)
    if (seg->shmaddr == reinterpret_cast<const char*>(words)) return seg.get();
  return nullptr;
}

// ---------------------------------------------------------------------------
// What the server has.

uint64_t SentTiles::Hash(const Framebuffer& fb, int tx, int ty) const {
  const int x0 = tx * kTile, x1 = std::min(x0 + kTile, fb.width);
  const int y0 = ty * kTile, y1 = std::min(y0 + kTile, fb.height);
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* p = fb.pixels.data() + static_cast<size_t>(y) * fb.width;
    for (int x = x0; x < x1; ++x) {
      h = (h ^ p[x]) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
  }
  return h | 1;  // never 0, which means "not on the server"
}

PixelBox SentTiles::Update(const Framebuffer& fb, PixelBox box) {
  if (fb.width != width_ || fb.height != height_) {
    width_ = fb.width;
    height_ = fb.height;
    cols_ = (width_ + kTile - 1) / kTile;
    hash_.assign(static_cast<size_t>(cols_) * ((height_ + kTile - 1) / kTile), 0);
  }
  box = PixelBox{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width_),
                 std::min(box.bottom, height_)};
  if (box.empty()) return {};
  PixelBox out{INT32_MAX, INT32_MAX, 0, 0};
  for (int ty = box.top / kTile; ty * kTile < box.bottom; ++ty)
    for (int tx = box.left / kTile; tx * kTile < box.right; ++tx) {
      uint64_t& known = hash_[static_cast<size_t>(ty) * cols_ + tx];
      const uint64_t now = Hash(fb, tx, ty);
      if (now == known) continue;
      known = now;
      out.left = std::min(out.left, tx * kTile);
      out.top = std::min(out.top, ty * kTile);
      out.right = std::max(out.right, (tx + 1) * kTile);
      out.bottom = std::max(out.bottom, (ty + 1) * kTile);
    }
  if (out.empty()) return {};
  return PixelBox{out.left, out.top, std::min(out.right, width_), std::min(out.bottom, height_)};
}

void SentTiles::Forget(PixelBox box) {
  if (hash_.empty()) return;
  box = PixelBox{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width_),
                 std::min(box.bottom, height_)};
  if (box.empty()) return;
  for (int ty = box.top / kTile; ty * kTile < box.bottom; ++ty)
    for (int tx = box.left / kTile; tx * kTile < box.right; ++tx) hash_[static_cast<size_t>(ty) * cols_ + tx] = 0;
}

// ---------------------------------------------------------------------------
// Presenting.

void X11Driver::ReadImageLayout() {
  // How the server wants an image of our visual: when it is the
  // framebuffer's own 0x00RRGGBB in our byte order, rows go out as they are.
  XImage* probe = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, nullptr, 1, 1, 32, 0);
  if (!probe) return;
  const uint32_t one = 1;
  const bool host_lsb = *reinterpret_cast<const unsigned char*>(&one) == 1;
  native_layout_ = probe->bits_per_pixel == 32 && probe->red_mask == 0xff0000 && probe->green_mask == 0xff00 &&
                   probe->blue_mask == 0xff && (probe->byte_order == LSBFirst) == host_lsb;
  XDestroyImage(probe);
}

void X11Driver::Present(SurfaceId id, const Framebuffer& fb, const SurfaceRect& changed) {
  Surface* s = Find(id);
  if (!s || fb.width <= 0 || fb.height <= 0 || fb.pixels.size() < static_cast<size_t>(fb.width) * fb.height)
    return;
  const PixelBox asked{changed.x, fb.height - (changed.y + changed.cy), changed.x + changed.cx,
                       fb.height - changed.y};
  // Only what differs from what the server has goes out: a repainted line
  // of text whose digits mostly stayed costs the tiles of those that changed.
  const PixelBox box = s->sent.Update(fb, asked);
  if (box.empty()) return;
  // Sent with the next flush, when the program has nothing more to do:
  // all that one refresh painted goes out together.
  PutPixels(*s, fb, box);
}

void X11Driver::PutPixels(Surface& s, const Framebuffer& fb, PixelBox box) {
  if (!native_layout_) {
    PutConverted(s, fb, box);
  } else {
    // An image header over the framebuffer's own words: nothing is copied
    // on our side.
    XImage* img = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(fb.pixels.data())),
                               static_cast<unsigned>(fb.width), static_cast<unsigned>(fb.height), 32,
                               fb.width * 4);
    if (!img) return;
    // Rectangles up to a quarter megabyte (a title's text, a repainted
    // dialog) go through the socket; larger ones the server reads from our
    // memory, so that we never wait for a full socket.
    constexpr int kShmMinPixels = 256 * 256;
    const XShmSegmentInfo* seg = pixels_ ? pixels_->SegmentOf(fb.pixels.data()) : nullptr;
    if (seg && box.width() * box.height() >= kShmMinPixels) {
      img->obdata = reinterpret_cast<char*>(const_cast<XShmSegmentInfo*>(seg));
      XShmPutImage(dpy_, s.win, gc_, img, box.left, box.top, box.left, box.top, static_cast<unsigned>(box.width()),
                   static_cast<unsigned>(box.height()), False);
      img->obdata = nullptr;
    } else {
      XPutImage(dpy_, s.win, gc_, img, box.left, box.top, box.left, box.top, static_cast<unsigned>(box.width()),
                static_cast<unsigned>(box.height()));
    }
    img->data = nullptr;  // the framebuffer's, not Xlib's to free
    XDestroyImage(img);
  }
  if (!s.presented && s.mapped) {
    // Tests wait for this before they look at the window or send it input.
    s.presented = true;
    const long one = 1;
    XChangeProperty(dpy_, s.win, atom_.os2host_presented, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&one), 1);
  }
}

void X11Driver::PutConverted(Surface& s, const Framebuffer& fb, PixelBox box) {
  // Any other true-colour layout: the rectangle alone, each channel scaled
  // into its mask, in an image that lives as long as the request takes.
  XImage* img = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, nullptr, static_cast<unsigned>(box.width()),
                             static_cast<unsigned>(box.height()), 32, 0);
  if (!img) return;
  img->data = static_cast<char*>(std::calloc(static_cast<size_t>(img->bytes_per_line) * box.height(), 1));
  if (!img->data) {
    XDestroyImage(img);
    return;
  }
  auto channel = [](uint32_t v8, unsigned long mask) -> unsigned long {
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + bits)) & 1) ++bits;
    return (bits >= 8 ? (static_cast<unsigned long>(v8) << (bits - 8)) : (v8 >> (8 - bits))) << shift;
  };
  for (int row = box.top; row < box.bottom; ++row)
    for (int x = box.left; x < box.right; ++x) {
      const uint32_t p = fb.pixels[static_cast<size_t>(row) * fb.width + x];
      XPutPixel(img, x - box.left, row - box.top,
                channel((p >> 16) & 0xff, img->red_mask) | channel((p >> 8) & 0xff, img->green_mask) |
                    channel(p & 0xff, img->blue_mask));
    }
  XPutImage(dpy_, s.win, gc_, img, 0, 0, box.left, box.top, static_cast<unsigned>(box.width()),
            static_cast<unsigned>(box.height()));
  XDestroyImage(img);
}

}  // namespace os2host::x11
