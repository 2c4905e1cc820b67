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
  // The sync may find the connection dead, and the loss cuts us off from
  // the display at once; the display itself lives on, quiet, until the
  // driver closes it, so this request goes to it and not to nothing.
  Display* dpy = dpy_;
  ArmTrap(dpy);
  XShmAttach(dpy, seg.get());
  if (!DisarmTrap(dpy)) {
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
  const int x0 = tx * kTileWidth, x1 = std::min(x0 + kTileWidth, fb.width);
  const int y0 = ty * kTileHeight, y1 = std::min(y0 + kTileHeight, fb.height);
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
    cols_ = (width_ + kTileWidth - 1) / kTileWidth;
    hash_.assign(static_cast<size_t>(cols_) * ((height_ + kTileHeight - 1) / kTileHeight), 0);
  }
  box = PixelBox{std::max(box.x0, 0), std::max(box.top, 0), std::min(box.x1, width_), std::min(box.bottom, height_)};
  if (box.empty()) return {};
  PixelBox out{INT32_MAX, INT32_MAX, 0, 0};
  for (int ty = box.top / kTileHeight; ty * kTileHeight < box.bottom; ++ty)
    for (int tx = box.x0 / kTileWidth; tx * kTileWidth < box.x1; ++tx) {
      uint64_t& known = hash_[static_cast<size_t>(ty) * cols_ + tx];
      const uint64_t now = Hash(fb, tx, ty);
      if (now == known) continue;
      known = now;
      out.x0 = std::min(out.x0, tx * kTileWidth);
      out.top = std::min(out.top, ty * kTileHeight);
      out.x1 = std::max(out.x1, (tx + 1) * kTileWidth);
      out.bottom = std::max(out.bottom, (ty + 1) * kTileHeight);
    }
  if (out.empty()) return {};
  return PixelBox{out.x0, out.top, std::min(out.x1, width_), std::min(out.bottom, height_)};
}

void SentTiles::Forget(PixelBox box) {
  if (hash_.empty()) return;
  box = PixelBox{std::max(box.x0, 0), std::max(box.top, 0), std::min(box.x1, width_), std::min(box.bottom, height_)};
  if (box.empty()) return;
  for (int ty = box.top / kTileHeight; ty * kTileHeight < box.bottom; ++ty)
    for (int tx = box.x0 / kTileWidth; tx * kTileWidth < box.x1; ++tx) hash_[static_cast<size_t>(ty) * cols_ + tx] = 0;
}

// ---------------------------------------------------------------------------
// The scaled image: at a scale above 1 the server is sent blocks of pixels
// that only an image of their own can hold.

void X11Driver::AwaitShmPuts() {
  // Usually the server's notices that it is done are queued already, read
  // along with other events while we were idle; only when one is missing
  // does a round trip make sure.
  XEvent e;
  while (shm_puts_ > 0 && XCheckTypedEvent(dpy_, shm_completion_, &e)) --shm_puts_;
  if (shm_puts_ <= 0) {
    shm_puts_ = 0;
    return;
  }
  XSync(dpy_, False);
  while (XCheckTypedEvent(dpy_, shm_completion_, &e)) {
  }
  shm_puts_ = 0;
}

void X11Driver::ReleaseImage(Surface& s) {
  if (!s.image) return;
  if (s.shm_used) {
    XShmDetach(dpy_, &s.shm);
    AwaitShmPuts();
    shmdt(s.shm.shmaddr);
    s.image->data = nullptr;
  }
  XDestroyImage(s.image);
  s.image = nullptr;
  s.shm_used = false;
}

bool X11Driver::EnsureImage(Surface& s, int w, int h) {
  if (s.image && s.image->width == w && s.image->height == h) return false;
  ReleaseImage(s);
  if (shm_available_) {
    s.image = XShmCreateImage(dpy_, visual_, depth_, ZPixmap, nullptr, &s.shm, w, h);
    if (s.image) {
      s.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(s.image->bytes_per_line) * h, IPC_CREAT | 0600);
      void* addr = s.shm.shmid >= 0 ? shmat(s.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      bool ok = addr != reinterpret_cast<void*>(-1);
      if (ok) {
        s.shm.shmaddr = s.image->data = static_cast<char*>(addr);
        s.shm.readOnly = False;
        ArmTrap(dpy_);
        XShmAttach(dpy_, &s.shm);
        ok = DisarmTrap(dpy_);
        if (!ok) shmdt(addr);
      }
      // Marked for removal now; it lives until both sides have detached.
      if (s.shm.shmid >= 0) shmctl(s.shm.shmid, IPC_RMID, nullptr);
      if (ok) {
        s.shm_used = true;
        return true;
      }
      s.image->data = nullptr;
      XDestroyImage(s.image);
      s.image = nullptr;
      shm_available_ = false;  // a server elsewhere cannot see our memory
    }
  }
  s.image = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, nullptr, w, h, 32, 0);
  s.image->data = static_cast<char*>(std::calloc(static_cast<size_t>(s.image->bytes_per_line) * h, 1));
  return true;
}

void X11Driver::PutRect(Surface& s, int x, int y, int w, int h) {
  if (!s.image) return;
  x = std::max(x, 0);
  y = std::max(y, 0);
  w = std::min(w, s.image->width - x);
  h = std::min(h, s.image->height - y);
  if (w <= 0 || h <= 0) return;
  // Rectangles up to a quarter megabyte (a title's text, a repainted
  // dialog) go through the socket: shared memory saves a copy but costs a
  // wakeup for the server's notice that it is done, and an idle program
  // should sleep between its timer ticks.
  constexpr int kShmMinPixels = 256 * 256;
  if (s.shm_used && w * h >= kShmMinPixels) {
    XShmPutImage(dpy_, s.win, gc_, s.image, x, y, x, y, w, h, True);
    ++shm_puts_;
  } else {
    XPutImage(dpy_, s.win, gc_, s.image, x, y, x, y, w, h);
  }
  if (!s.presented && s.mapped) {
    // Tests wait for this before they look at the window or send it input.
    s.presented = true;
    const long one = 1;
    XChangeProperty(dpy_, s.win, atom_.os2host_presented, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&one), 1);
  }
}

// ---------------------------------------------------------------------------
// Presenting.

XImage* FramebufferImage::Over(Display* dpy, Visual* visual, int depth, const Framebuffer& fb) {
  char* words = reinterpret_cast<char*>(const_cast<uint32_t*>(fb.pixels.data()));
  if (img_ && img_->data == words && img_->width == fb.width && img_->height == fb.height) return img_;
  Reset();
  img_ = XCreateImage(dpy, visual, depth, ZPixmap, 0, words, static_cast<unsigned>(fb.width),
                      static_cast<unsigned>(fb.height), 32, fb.width * 4);
  return img_;
}

void FramebufferImage::Reset() {
  if (!img_) return;
  img_->data = nullptr;  // the framebuffer's, not Xlib's to free
  XDestroyImage(img_);
  img_ = nullptr;
}

void X11Driver::ReadImageLayout() {
  // How the server wants an image of our visual: when it is the
  // framebuffer's own 0x00RRGGBB in our byte order, rows go out as they are.
  XImage* probe = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, nullptr, 1, 1, 32, 0);
  if (!probe) return;
  native_layout_ = ImageIsNative(*probe);
  XDestroyImage(probe);
}

bool X11Driver::ImageIsNative(const XImage& img) const {
  const uint32_t one = 1;
  const bool host_lsb = *reinterpret_cast<const unsigned char*>(&one) == 1;
  return img.bits_per_pixel == 32 && img.red_mask == 0xff0000 && img.green_mask == 0xff00 && img.blue_mask == 0xff &&
         img.byte_order == ImageByteOrder(dpy_) && (img.byte_order == LSBFirst) == host_lsb;
}

unsigned long X11Driver::VisualPixel(const XImage& img, uint32_t rgb) const {
  // Any other true-colour layout: each channel scaled into its mask.
  auto channel = [](uint32_t v8, unsigned long mask) -> unsigned long {
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + bits)) & 1) ++bits;
    return (bits >= 8 ? (static_cast<unsigned long>(v8) << (bits - 8)) : (v8 >> (8 - bits))) << shift;
  };
  return channel((rgb >> 16) & 0xff, img.red_mask) | channel((rgb >> 8) & 0xff, img.green_mask) |
         channel(rgb & 0xff, img.blue_mask);
}

void X11Driver::Present(SurfaceId id, const Framebuffer& fb, const SurfaceRect& changed) {
  Surface* s = Find(id);
  if (!s || fb.width <= 0 || fb.height <= 0 || fb.pixels.size() < static_cast<size_t>(fb.width) * fb.height)
    return;
  const PixelBox asked{changed.x, fb.height - (changed.y + changed.cy), changed.x + changed.cx,
                       fb.height - changed.y};
  if (scale_ > 1) {
    // The server may still be reading the scaled image we are about to write.
    if (shm_puts_) AwaitShmPuts();
    const PixelBox box{std::max(asked.x0, 0), std::max(asked.top, 0), std::min(asked.x1, fb.width),
                       std::min(asked.bottom, fb.height)};
    if (!box.empty()) PresentScaled(*s, fb, box);
    return;
  }
  // Sent with the next flush, when the program has nothing more to do:
  // all that one refresh painted goes out together.
  if (const XShmSegmentInfo* seg = pixels_ ? pixels_->SegmentOf(fb.pixels.data()) : nullptr) {
    // The server copies the rectangle out of our memory: a request of a few
    // words whatever its size, and nothing to remember about what it has.
    const PixelBox box{std::max(asked.x0, 0), std::max(asked.top, 0), std::min(asked.x1, fb.width),
                       std::min(asked.bottom, fb.height)};
    if (!box.empty()) PutShared(*s, fb, *seg, box);
    return;
  }
  // Through the socket only what differs from what the server has goes
  // out: a repainted line of text whose digits mostly stayed costs the
  // tiles of those that changed.
  const PixelBox box = s->sent.Update(fb, asked);
  if (!box.empty()) PutPixels(*s, fb, box);
}

bool X11Driver::PresentsAnyArea(const Framebuffer& fb) const {
  // A put from shared memory is a request of a few words whatever its size;
  // the scaled image and the socket carry every pixel.
  return scale_ == 1 && pixels_ && pixels_->SegmentOf(fb.pixels.data());
}

void X11Driver::PutShared(Surface& s, const Framebuffer& fb, const XShmSegmentInfo& seg, PixelBox box) {
  XImage* img = s.fb_image.Over(dpy_, visual_, depth_, fb);
  if (!img) return;
  // The segment is named at each put: a framebuffer given up and another
  // made may land at the same address in a segment of its own.
  img->obdata = reinterpret_cast<char*>(const_cast<XShmSegmentInfo*>(&seg));
  // No notice when it is done: nothing waits for it, and an idle program
  // should sleep between its timer ticks.
  XShmPutImage(dpy_, s.win, gc_, img, box.x0, box.top, box.x0, box.top, static_cast<unsigned>(box.x1 - box.x0),
               static_cast<unsigned>(box.bottom - box.top), False);
  img->obdata = nullptr;
  Presented(s);
}

void X11Driver::PutPixels(Surface& s, const Framebuffer& fb, PixelBox box) {
  if (!native_layout_) {
    PutConverted(s, fb, box);
    return;
  }
  // An image header over the framebuffer's own words: nothing is copied
  // on our side.
  XImage* img = s.fb_image.Over(dpy_, visual_, depth_, fb);
  if (!img) return;
  XPutImage(dpy_, s.win, gc_, img, box.x0, box.top, box.x0, box.top, static_cast<unsigned>(box.x1 - box.x0),
            static_cast<unsigned>(box.bottom - box.top));
  Presented(s);
}

void X11Driver::Presented(Surface& s) {
  s.drawn = true;
  if (!s.presented && s.mapped) {
    // Tests wait for this before they look at the window or send it input.
    s.presented = true;
    const long one = 1;
    XChangeProperty(dpy_, s.win, atom_.os2host_presented, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&one), 1);
  }
}

void X11Driver::PutConverted(Surface& s, const Framebuffer& fb, PixelBox box) {
  // Any other true-colour layout: the rectangle alone, converted, in an
  // image that lives as long as the request takes.
  XImage* img = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, nullptr, static_cast<unsigned>(box.x1 - box.x0),
                             static_cast<unsigned>(box.bottom - box.top), 32, 0);
  if (!img) return;
  img->data = static_cast<char*>(std::calloc(static_cast<size_t>(img->bytes_per_line) * (box.bottom - box.top), 1));
  if (!img->data) {
    XDestroyImage(img);
    return;
  }
  for (int row = box.top; row < box.bottom; ++row)
    for (int x = box.x0; x < box.x1; ++x)
      XPutPixel(img, x - box.x0, row - box.top, VisualPixel(*img, fb.pixels[static_cast<size_t>(row) * fb.width + x]));
  XPutImage(dpy_, s.win, gc_, img, 0, 0, box.x0, box.top, static_cast<unsigned>(box.x1 - box.x0),
            static_cast<unsigned>(box.bottom - box.top));
  XDestroyImage(img);
  Presented(s);
}

}  // namespace os2host::x11
