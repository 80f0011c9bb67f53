// The stand-in sound driver: the far side of the sound-driver protocol. When its module
// ("KYVSND.IRX") loads it registers the command server and the bank loader; it executes every command
// of a batch in order, answers synchronous and immediate calls, loads banks (platform/iop/sndbank.h)
// from the disc, serves the stream-safe disc read, and plays through the mixer (platform/iop/sndmixer.h).
//
// A batch whose count or sizes do not add up, a command with the wrong payload, or a bank that does not
// parse is refused with a message on the error stream; the call is still answered (zeros), so the
// client never waits for ever.
//
// Faults ("snd" area): "stream-init 0" makes streaming fail to start, "stream-read error N" fails the
// next N stream-safe reads, "loader zero" and "loader never" answer a bank load with 0 or not at all.
#pragma once
#include <cstdint>

namespace iop {

constexpr uint32_t kSoundCommandServer = 0x123456;
constexpr uint32_t kSoundLoaderServer = 0x123457;

// Forgets every bank and stops every voice, as after a restart (for tests).
void soundDriverReset();
// The number of loaded banks.
int soundDriverBankCount();

}  // namespace iop
