#pragma once

// part as a percentage of whole, to the nearest whole number (halves up);
// 0 when whole is 0.
unsigned int GetPercent(unsigned int part, unsigned int whole);
