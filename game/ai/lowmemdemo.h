// The demonstration's front end: fills the game-setup block once at start-up.
#pragma once

void BuildLowMemKXDemo();
