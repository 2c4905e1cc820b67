// Checked 32-bit handles for the engine's objects.
//
// A handle is kind (4 bits) | generation (12 bits) | slot (16 bits). A slot is
// reused only with a new generation, so a handle kept after its object died
// is recognised as stale instead of reaching a newer object.
//
// The slot freed last is taken first: a presentation space made and freed
// at every paint keeps to one slot, so a paint after a second asleep finds
// the same few lines of the table it left, not the next of hundreds. A
// slot that has been through all its generations is put aside and taken
// again only when no other is left, so a stale handle would match a new
// object only after every slot of the table has been used that often.
#ifndef OS2HOST_PMGPI_HANDLES_H
#define OS2HOST_PMGPI_HANDLES_H

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace os2host::gpi {

template <typename T>
class HandleTable {
 public:
  explicit HandleTable(uint32_t kind) : kind_(kind & 0xF) {}

  uint32_t Add(std::unique_ptr<T> object) {
    size_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else if (slots_.size() < 0xFFFF) {
      slot = slots_.size();
      slots_.push_back({});
    } else if (!worn_.empty()) {
      slot = worn_.front();
      worn_.pop_front();
    } else {
      return 0;
    }
    Slot& s = slots_[slot];
    s.generation = (s.generation + 1) & 0xFFF;
    if (s.generation == 0) s.generation = 1;
    s.object = std::move(object);
    return (kind_ << 28) | (s.generation << 16) | static_cast<uint32_t>(slot + 1);
  }

  T* Get(uint32_t handle) const {
    if ((handle >> 28) != kind_) return nullptr;
    uint32_t slot = handle & 0xFFFF;
    if (slot == 0 || slot > slots_.size()) return nullptr;
    const Slot& s = slots_[slot - 1];
    if (s.generation != ((handle >> 16) & 0xFFF)) return nullptr;
    return s.object.get();
  }

  bool Remove(uint32_t handle) {
    if (!Get(handle)) return false;
    const size_t slot = (handle & 0xFFFF) - 1;
    slots_[slot].object.reset();
    if (slots_[slot].generation == 0xFFF)
      worn_.push_back(static_cast<uint32_t>(slot));
    else
      free_.push_back(static_cast<uint32_t>(slot));
    return true;
  }

  template <typename F>
  void ForEach(F f) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object)
        f((kind_ << 28) | (slots_[i].generation << 16) | static_cast<uint32_t>(i + 1), *slots_[i].object);
  }

 private:
  struct Slot {
    uint32_t generation = 0;
    std::unique_ptr<T> object;
  };
  uint32_t kind_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;  // taken from the back
  std::deque<uint32_t> worn_;   // every generation used: oldest first
};

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_HANDLES_H
