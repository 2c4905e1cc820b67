// The display driver for a real X server.
//
// Every top-level surface is one X window; input, the CLIPBOARD selection and
// the window system's view of activation all come from the same connection.
//
// Activation: ActivateSurface(id) gives the surface the input focus (once
// the server has it on the screen); ActivateSurface(0) says none of the
// program's windows is active any more and hands the focus back to the
// window that had it before us. RaiseSurface(id, false) only restacks and
// never takes the focus, under a window manager or without one.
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
