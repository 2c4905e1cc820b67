// The display driver for a real X server.
//
// Every top-level surface is one X window; input, the CLIPBOARD selection and
// the window system's view of activation all come from the same connection.
#ifndef OS2HOST_DRIVERS_X11_X11_DRIVER_H
#define OS2HOST_DRIVERS_X11_X11_DRIVER_H

#include <memory>
#include <string>

#include "host/drivers/driver.h"

namespace os2host {

// Opens the display named by DISPLAY. Returns null with one line for the user
// in *error when there is no display or the server refuses the connection.
std::unique_ptr<Driver> CreateX11Driver(std::string* error);

}  // namespace os2host

#endif  // OS2HOST_DRIVERS_X11_X11_DRIVER_H
