// Inline markup of a help library: **strong**, [[links]] and \ escapes in
// the text of one block.
#ifndef OS2HOST_HELPMGR_HELPFILE_INLINE_H
#define OS2HOST_HELPMGR_HELPFILE_INLINE_H

#include <functional>
#include <string_view>

#include "host/helpmgr/helpfile.h"

namespace os2host::help {

// A block's text joined from its lines; line numbers of where each piece
// starts, so that a fault is reported on the line it is on.
struct SourceText {
  std::string text;
  std::vector<std::pair<size_t, int>> starts;  // (offset in text, line)

  void Append(std::string_view piece, int line);
  int LineAt(size_t offset) const;
};

// Spans of the text; faults go to report(line, reason). Links keep an empty
// text when they have no label of their own: the target's title fills it in
// once every panel is known. linkLine(span index, line) tells where each
// link stands.
Spans ParseInline(const SourceText& source, const std::function<void(int, std::string)>& report,
                  const std::function<void(size_t, int)>& linkLine);

// Offset of the first "::" outside escapes that has a blank on each side (or
// the end of the text after it); npos when there is none.
size_t FindKeySeparator(std::string_view text);

}  // namespace os2host::help

#endif  // OS2HOST_HELPMGR_HELPFILE_INLINE_H
