// The uniform builder's shared state. The warm-up uniforms are built in borrowed scratch memory;
// while none is lent, the switch to the warm-up uniform does nothing.
#pragma once

class Uniform {
 public:
  static inline unsigned char *s_scratch = nullptr;
};
