#include "host/doscalls/followmounts.h"

#include <algorithm>
#include <set>
#include <utility>

namespace os2host {

const char kHostSectionMarker[] =
    "# ---- kept by the host: file systems mounted later get their letters below ----";

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    out.push_back(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return out;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string Join(const std::vector<std::string_view>& lines, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) {
    s += lines[i];
    s += '\n';
  }
  return s;
}

std::string Format(const DriveMapEntry& e) {
  std::string line = FormatDriveMapLine(e.letter, e.kind, e.dir);
  if (e.mount) line += FormatMountKey(*e.mount);
  return line;
}

bool Follows(DriveKind k) {
  return k == DriveKind::kLocal || k == DriveKind::kRemote || k == DriveKind::kRemovable;
}

}  // namespace

bool FileSystemThere(const DriveMapEntry& e, const std::vector<MountEntry>& mounts) {
  if (!e.mount) return true;
  const MountEntry* top = nullptr;
  for (const auto& m : mounts)
    if (m.mount_point == e.dir) top = &m;  // the last mount on a point is the one seen
  return top && top->source == *e.mount;
}

std::optional<std::string> FollowMounts(std::string_view text, const std::string& base,
                                        const std::vector<MountEntry>& mounts,
                                        const MountProbe& probe) {
  const auto lines = Lines(text);
  size_t marker = 0;
  while (marker < lines.size() && TrimEnd(lines[marker]) != kHostSectionMarker) ++marker;
  if (marker == lines.size()) return std::nullopt;

  const std::string upper_text = Join(lines, 0, marker + 1);
  const DriveMap upper = ParseDriveMap(upper_text, base, nullptr);
  const DriveMap lower = ParseDriveMap(Join(lines, marker + 1, lines.size()), base, nullptr);

  // The host part as it will be written: its lines as they stand unless
  // changed (nullopt: dropped), then the new ones.
  std::vector<std::optional<std::string>> kept(lines.begin() + static_cast<long>(marker) + 1, lines.end());
  std::vector<std::string> added;
  bool changed = false;

  bool taken[26] = {};
  std::vector<DriveMapEntry> mapped;  // every drive with a directory, the user's and the host's
  for (const auto& e : upper.drives) {
    if (!e) continue;
    taken[e->letter - 'A'] = true;
    if (!e->dir.empty()) mapped.push_back(*e);
  }
  // The user has made the same drive above the marker.
  auto users = [&](const DriveMapEntry& h) {
    return std::any_of(mapped.begin(), mapped.end(), [&](const DriveMapEntry& u) {
      return u.dir == h.dir && (!u.mount || u.mount == h.mount);
    });
  };
  // A mount has its drive when a line names its directory, unless that line
  // was made for another file system.
  auto has_drive = [&](const MountEntry& m) {
    return std::any_of(mapped.begin(), mapped.end(), [&](const DriveMapEntry& e) {
      return e.dir == m.mount_point && (!e.mount || *e.mount == m.source);
    });
  };
  std::vector<DriveMapEntry> host;
  for (const auto& e : lower.drives) {
    if (!e) continue;
    if (taken[e->letter - 'A'] || (!e->dir.empty() && users(*e))) {
      // The user has made this letter or this drive theirs above the marker.
      kept[static_cast<size_t>(e->line - 1)].reset();
      changed = true;
      continue;
    }
    taken[e->letter - 'A'] = true;
    host.push_back(*e);
  }
  for (const auto& h : host)
    if (!h.dir.empty()) mapped.push_back(h);

  // A device that has a drive at one of its mount points has its drive.
  std::set<std::pair<unsigned, unsigned>> mapped_devices;
  for (const MountEntry* m : VisibleMounts(mounts))
    if (has_drive(*m)) mapped_devices.insert({m->major, m->minor});

  for (const auto& c : DriveCandidates(mounts, probe)) {
    const MountEntry& m = *c.mount;
    if (has_drive(m) || mapped_devices.count({m.major, m.minor})) continue;
    DriveMapEntry* back = nullptr;
    for (auto& h : host)
      if (Follows(h.kind) && h.mount == m.source && !FileSystemThere(h, mounts)) back = &h;
    if (back) {
      back->dir = m.mount_point;
      back->kind = c.kind;
      kept[static_cast<size_t>(back->line - 1)] = Format(*back);
      mapped.push_back(*back);
    } else {
      char letter = 'D';
      while (letter <= 'Z' && taken[letter - 'A']) ++letter;
      if (letter > 'Z') continue;  // every letter is in use
      DriveMapEntry e;
      e.letter = letter;
      e.kind = c.kind;
      e.dir = m.mount_point;
      e.mount = m.source;
      taken[letter - 'A'] = true;
      added.push_back(Format(e));
      mapped.push_back(e);
    }
    mapped_devices.insert({m.major, m.minor});
    changed = true;
  }
  if (!changed) return std::nullopt;

  std::string out = upper_text;
  for (const auto& line : kept)
    if (line) out += *line + "\n";
  for (const auto& line : added) out += line + "\n";
  if (out == text) return std::nullopt;
  return out;
}

}  // namespace os2host
