// The program's entry: the whole run, from the launch parameters to the hand-back to the disc menu.
#include "game/main/gameinit.h"

int main(int argc, char **argv) { return GameMain(argc, argv); }
