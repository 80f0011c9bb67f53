// The SDL event queue, shared by the window (display) and the input (keyboard, gamepads): whoever
// pumps, every registered listener sees every event.
#pragma once

union SDL_Event;

namespace host {

using EventListener = void (*)(const SDL_Event &event, void *context);

void addEventListener(EventListener listener, void *context);
void removeEventListener(EventListener listener, void *context);

// Hands each pending event to every listener. Does nothing while SDL's event subsystem is not up.
void pumpInputEvents();

}  // namespace host
