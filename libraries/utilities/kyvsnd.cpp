#include "libraries/utilities/kyvsnd.h"

#include "platform/iop/libcdvd.h"

namespace {

bool s_streaming = false;  // the driver's streaming runs

}  // namespace

int snd_StreamSafeCdRead(unsigned int sector, unsigned int count, void *buffer, sceCdRMode *mode) {
  if (!s_streaming) return sceCdRead(sector, count, buffer, mode);
  return 0;
}

int snd_StreamSafeCdSync(int mode) {
  if (!s_streaming) return sceCdSync(mode);
  return 0;
}

int snd_StreamSafeCdGetError() {
  if (!s_streaming) return sceCdGetError();
  return 0;
}
