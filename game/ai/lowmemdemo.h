// The demonstration's front end: fills the game-setup block once at start-up from the statistics
// file "STATS.DAT".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The two clubs of the demonstration: the home club and the visitors.
constexpr int16_t kDemoHomeTeamId = 11;
constexpr int16_t kDemoAwayTeamId = 16;

// Reads the statistics file and fills the block. A missing, short or inconsistent file stops the
// start-up: the message names the file and the check that failed, and the program exits with
// kBadStatsFileStatus.
void BuildLowMemKXDemo();
constexpr int kBadStatsFileStatus = 4;

// The builder over a file image in memory, for the given game type, master volume and team ids.
// The whole image is checked before anything is written; on a failed check the block is cleared,
// failed names the check, and the result is false.
bool BuildLowMemFromStats(const uint8_t *file, size_t size, int gameType, int volume, const int16_t teamIds[2],
                          std::string &failed);
