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

#include <string>
#include <string_view>
#include <vector>

namespace os2host {

struct ProfileData {
  struct Key {
    std::string name;
    std::string value;  // any bytes
    bool operator==(const Key&) const = default;
  };
  struct App {
    std::string name;
    std::vector<Key> keys;
    bool operator==(const App&) const = default;
  };
  std::vector<App> apps;  // in the order they were first written

  const App* FindApp(std::string_view app) const;
  const std::string* Find(std::string_view app, std::string_view key) const;
  void Set(std::string_view app, std::string_view key, std::string value);
  bool DeleteKey(std::string_view app, std::string_view key);  // false: there was none
  bool DeleteApp(std::string_view app);
  bool operator==(const ProfileData&) const = default;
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
