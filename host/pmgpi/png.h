// PNG files of framebuffers (screenshots).
#ifndef OS2HOST_PMGPI_PNG_H
#define OS2HOST_PMGPI_PNG_H

#include <string>

#include "host/pmgpi/framebuffer.h"

namespace os2host {

// Writes fb as an 8-bit RGB PNG. On failure returns false with a message in
// *error (may be null); a partly written file is removed.
bool WritePng(const Framebuffer& fb, const std::string& path, std::string* error);

}  // namespace os2host

#endif  // OS2HOST_PMGPI_PNG_H
