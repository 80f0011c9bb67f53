/*
 * Shows pictures through one SDL window held in file-wide state. The first windowShow opens the
 * window and its renderer; each successful call uploads the picture to a streaming texture,
 * redraws, presents and pumps the input events. windowScreenshot draws the same texture again and
 * reads it back at the output's size. windowClose releases everything and resets the state, so a
 * later windowShow can open a new window.
 */
#include "platform/host/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/events.h"
#include "platform/host/settings.h"

namespace host {
namespace {

struct Window {
  SDL_Window *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
  uint32_t width = 0, height = 0;   // of the texture
  // Makes later calls give up at once, without another attempt or message. windowClose does not
  // clear it, since it returns early when there is no window.
  bool failed = false;
};
Window s_win;

// Closing the window ends the run.
void onEvent(const SDL_Event &e, void *) {
  if (e.type == SDL_QUIT) {
    std::fprintf(stderr, "hoopdemo: window closed\n");
    std::exit(0);
  }
}

bool open(uint32_t width, uint32_t height) {
  if (s_win.window) return true;
  if (s_win.failed) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "hoopdemo: no window (%s)\n", SDL_GetError());
    s_win.failed = true;
    return false;
  }
  const Settings &s = settings();
  // A scale of 0 counts as 1. Only the first picture sets the window's size: 640 x 448 at scale 2
  // opens 1280 x 896, and later sizes change just the texture and the logical size.
  int scale = int(s.scale ? s.scale : 1);
  Uint32 flags = SDL_WINDOW_RESIZABLE | (s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  s_win.window = SDL_CreateWindow("hoopdemo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(width) * scale,
                                  int(height) * scale, flags);
  if (s_win.window) s_win.renderer = SDL_CreateRenderer(s_win.window, -1, 0);
  // Covers both failures, as the renderer also stays null when the window could not be made.
  if (!s_win.renderer) {
    std::fprintf(stderr, "hoopdemo: no window (%s)\n", SDL_GetError());
    if (s_win.window) SDL_DestroyWindow(s_win.window);
    s_win.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s_win.failed = true;
    return false;
  }
  // SDL reads this hint when a texture is created, so it must be set before windowShow makes the
  // first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  addEventListener(onEvent, nullptr);
  return true;
}

}  // namespace

bool windowShow(const uint32_t *rgba, uint32_t width, uint32_t height) {
  if (!rgba || width == 0 || height == 0 || !open(width, height)) return false;
  if (!s_win.texture || s_win.width != width || s_win.height != height) {
    if (s_win.texture) SDL_DestroyTexture(s_win.texture);
    // ABGR8888 is R, G, B, A in memory order on a little-endian machine: our pixel layout.
    s_win.texture = SDL_CreateTexture(s_win.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                      int(width), int(height));
    // The texture is null here, so the next call tries to create it again.
    if (!s_win.texture) return false;
    s_win.width = width;
    s_win.height = height;
    SDL_RenderSetLogicalSize(s_win.renderer, int(width), int(height));   // letterboxed, aspect kept
  }
  // The pitch is width * 4, so the rows must follow each other without padding.
  SDL_UpdateTexture(s_win.texture, nullptr, rgba, int(width * 4));
  SDL_SetRenderDrawColor(s_win.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s_win.renderer);
  SDL_RenderCopy(s_win.renderer, s_win.texture, nullptr, nullptr);
  SDL_RenderPresent(s_win.renderer);
  pumpInputEvents();
  return true;
}

bool windowScreenshot(std::vector<uint32_t> &rgba, uint32_t &width, uint32_t &height) {
  if (!s_win.renderer) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(s_win.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  rgba.assign(size_t(w) * size_t(h), 0);
  // The picture is redrawn first: the back buffer's content after a present is undefined.
  SDL_RenderClear(s_win.renderer);
  SDL_RenderCopy(s_win.renderer, s_win.texture, nullptr, nullptr);
  // Lifted after the copy, so the picture is still drawn letterboxed but the read covers the whole
  // output, bars included. It is put back below for the next windowShow.
  SDL_RenderSetLogicalSize(s_win.renderer, 0, 0);
  int rc = SDL_RenderReadPixels(s_win.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4);
  SDL_RenderSetLogicalSize(s_win.renderer, int(s_win.width), int(s_win.height));
  width = uint32_t(w);
  height = uint32_t(h);
  return rc == 0;
}

bool windowIsOpen() { return s_win.window != nullptr; }

void windowClose() {
  if (!s_win.window) return;
  // Opening again adds the listener again, so it has to go with the window.
  removeEventListener(onEvent, nullptr);
  if (s_win.texture) SDL_DestroyTexture(s_win.texture);
  SDL_DestroyRenderer(s_win.renderer);
  SDL_DestroyWindow(s_win.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  s_win = Window{};
}

}  // namespace host
