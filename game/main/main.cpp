// The program's entry. Until the shell's start-up sequence is in place it only reads its settings
// (which handles --help and bad arguments) and stops cleanly.
#include <cstdio>

#include "platform/host/settings.h"

int main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  const host::Settings &s = host::settings();
  std::printf("hoopdemo: disc %s, %s mode, %s\n", s.disc.c_str(), s.playMode ? "attract" : "playable",
              s.headless ? "headless" : "window");
  return 0;
}
