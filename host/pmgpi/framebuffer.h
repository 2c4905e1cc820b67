// The pixels of one top-level window.
//
// Every top-level window owns one framebuffer; presentation spaces draw into
// it and the display driver presents rectangles of it. Pixels are 0x00RRGGBB.
// Rows are stored top row first (the order of X images and PNG files); the
// graphics engine turns PM's lower-left origin into row indices, nobody else.
//
// The words may live where the display can read them itself (memory shared
// with an X server): a driver that offers such memory gives a PixelStore,
// and the pixels are then held once, by us and the server together.
#ifndef OS2HOST_PMGPI_FRAMEBUFFER_H
#define OS2HOST_PMGPI_FRAMEBUFFER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace os2host {

// Memory for pixels from somewhere other than the heap. Allocate may say
// no (nullptr), and the heap is used instead; Release gets back only what
// Allocate gave.
class PixelStore {
 public:
  virtual ~PixelStore() = default;
  virtual uint32_t* Allocate(size_t count) = 0;
  virtual void Release(uint32_t* words, size_t count) = 0;
};

// A fixed run of pixel words, from a store or the heap. Copies go to the
// heap: only the window's own pixels are shared with the display.
class PixelArray {
 public:
  using value_type = uint32_t;
  using iterator = uint32_t*;
  using const_iterator = const uint32_t*;

  PixelArray() = default;
  explicit PixelArray(std::shared_ptr<PixelStore> store) : store_(std::move(store)) {}
  PixelArray(const PixelArray& o) { CopyFrom(o); }
  PixelArray& operator=(const PixelArray& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }
  ~PixelArray() { Free(); }

  // count words of `fill`; the old words go.
  void assign(size_t count, uint32_t fill) {
    if (count != size_) {
      Free();
      Take(count);
    }
    std::fill(data_, data_ + size_, fill);
  }

  uint32_t* data() { return data_; }
  const uint32_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t& operator[](size_t i) { return data_[i]; }
  const uint32_t& operator[](size_t i) const { return data_[i]; }
  uint32_t* begin() { return data_; }
  uint32_t* end() { return data_ + size_; }
  const uint32_t* begin() const { return data_; }
  const uint32_t* end() const { return data_ + size_; }

  friend bool operator==(const PixelArray& a, const PixelArray& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const PixelArray& a, const std::vector<uint32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Take(size_t count) {
    size_ = count;
    if (!count) return;
    if (store_) stored_ = data_ = store_->Allocate(count);
    if (!data_) heap_.reset(data_ = new uint32_t[count]);
  }
  void Free() {
    if (stored_) store_->Release(stored_, size_);
    stored_ = nullptr;
    heap_.reset();
    data_ = nullptr;
    size_ = 0;
  }
  void CopyFrom(const PixelArray& o) {
    if (size_ != o.size_) {
      Free();
      Take(o.size_);
    }
    std::copy(o.begin(), o.end(), data_);
  }

  std::shared_ptr<PixelStore> store_;  // kept alive by every array it gave words to
  uint32_t* data_ = nullptr;
  uint32_t* stored_ = nullptr;
  std::unique_ptr<uint32_t[]> heap_;
  size_t size_ = 0;
};

struct Framebuffer {
  Framebuffer() = default;
  explicit Framebuffer(std::shared_ptr<PixelStore> store) : pixels(std::move(store)) {}

  int width = 0;
  int height = 0;
  PixelArray pixels;  // width * height, row 0 is the top row

  void Resize(int w, int h, uint32_t fill = 0x00C0C0C0) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  }
  // PM coordinates (origin lower left) of a pixel to its storage.
  uint32_t* RowFromBottom(int y) { return pixels.data() + static_cast<size_t>(height - 1 - y) * width; }
  const uint32_t* RowFromBottom(int y) const {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * width;
  }
};

}  // namespace os2host

#endif  // OS2HOST_PMGPI_FRAMEBUFFER_H
