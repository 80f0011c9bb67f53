// The graphics library's calls.
#pragma once

// Waits for the next vertical blank and returns the field that starts (0 even, 1 odd). Each call is
// one poll of the simulated devices.
int sceGsSyncV(int mode);
