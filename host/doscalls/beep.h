// DosBeep's way out. The display driver gets each tone first (the headless
// driver writes it into its transcript and moves its clock); when no handler
// takes it, the tone goes to ALSA's default device.
#ifndef OS2HOST_DOSCALLS_BEEP_H
#define OS2HOST_DOSCALLS_BEEP_H

#include <cstdint>
#include <functional>
#include <vector>

namespace os2host {

// True from the handler: the tone was handled (and has ended).
void SetBeepHandler(std::function<bool(uint32_t hz, uint32_t ms)>);

// A square wave of hz for ms milliseconds, as signed 16-bit mono samples.
void SquareWave(uint32_t hz, uint32_t ms, unsigned rate, int16_t amplitude, std::vector<int16_t>* out);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_BEEP_H
