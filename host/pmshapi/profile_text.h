// The text form of a profile: what the file holds and how it reads.
//
//   [application]
//   key = "text"          the bytes between the quotes (escapes \\ \" \0 \n \r \t \xHH)
//   key = hex: 01 02 ...  the bytes in hex; indented lines of hex continue it
//
// Lines beginning with ';' or '#' are comments. A name that is not plain text
// is written in quotes with the same escapes. The grammar is in the README.
#ifndef OS2HOST_PMSHAPI_PROFILE_TEXT_H
#define OS2HOST_PMSHAPI_PROFILE_TEXT_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace os2host {

// Positions of names in a vector, looked up by any string view, so that
// reading a profile of many keys costs one lookup per key, not a search. An
// open-addressed table of positions: the names themselves stay in the vector.
class NameIndex {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  // The position of `name` among `items` (each with a `name`), or npos. An
  // index that no longer matches the items (they were changed directly) is
  // not trusted: the items are searched instead.
  template <typename T>
  size_t Find(const std::vector<T>& items, std::string_view name) const {
    if (items.size() != size_) {
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return i;
      return npos;
    }
    if (slots_.empty()) return npos;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == 0) return npos;
      if (items[slots_[i] - 1].name == name) return slots_[i] - 1;
    }
  }
  // The position of `name`, or items.size() after noting that the caller
  // pushes an item of that name at the end now: one lookup for both.
  template <typename T>
  size_t FindOrAdd(const std::vector<T>& items, std::string_view name) {
    if (items.size() != size_ || (size_ + 1) * 2 > slots_.size()) Rebuild(items, (size_ + 1) * 2);
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(name) & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask)
      if (items[slots_[i] - 1].name == name) return slots_[i] - 1;
    slots_[i] = static_cast<uint32_t>(++size_);
    return size_ - 1;
  }
  template <typename T>
  void Rebuild(const std::vector<T>& items, size_t room = 0) {
    size_t n = 8;
    while (n < items.size() * 2 || n < room) n *= 2;
    slots_.assign(n, 0);
    for (size_t k = 0; k < items.size(); ++k) {
      size_t i = Hash(items[k].name) & (n - 1);
      while (slots_[i] != 0) i = (i + 1) & (n - 1);
      slots_[i] = static_cast<uint32_t>(k + 1);
    }
    size_ = items.size();
  }

 private:
  static size_t Hash(std::string_view s) { return std::hash<std::string_view>{}(s); }
  std::vector<uint32_t> slots_;  // position + 1; 0 is free
  size_t size_ = 0;
};

struct ProfileData {
  struct Key {
    std::string name;
    std::string value;  // any bytes
    bool operator==(const Key&) const = default;
  };
  struct App {
    std::string name;
    std::vector<Key> keys;
    NameIndex key_index;
    bool operator==(const App& o) const { return name == o.name && keys == o.keys; }
  };
  std::vector<App> apps;  // in the order they were first written
  NameIndex app_index;

  const App* FindApp(std::string_view app) const;
  const std::string* Find(std::string_view app, std::string_view key) const;
  void Set(std::string_view app, std::string_view key, std::string value);
  bool DeleteKey(std::string_view app, std::string_view key);  // false: there was none
  bool DeleteApp(std::string_view app);
  bool operator==(const ProfileData& o) const { return apps == o.apps; }
};

struct ParsedProfile {
  enum class Kind {
    kProfile,     // read in full
    kDamaged,     // a profile with lines that do not read; data has the rest
    kNotProfile,  // not a profile at all (binary, or no [application] first)
  };
  Kind kind = Kind::kProfile;
  ProfileData data;
  int bad_line = 0;  // first line that did not read (1-based)
  std::string problem;
};

ParsedProfile ParseProfile(std::string_view text);
std::string FormatProfile(const ProfileData& data);

}  // namespace os2host

#endif  // OS2HOST_PMSHAPI_PROFILE_TEXT_H
