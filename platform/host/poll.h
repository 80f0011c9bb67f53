// Simulated devices (remote calls, disc reads, pad requests) count their latency in polls, not in
// wall time, so runs are repeatable. Every FlushCache, sceSifCheckStatRpc and sceGsSyncV is one poll.
#pragma once

namespace host {

using PollHook = void (*)(void *context);

void addPollHook(PollHook hook, void *context);
void removePollHook(PollHook hook, void *context);
// Runs every hook once (a hook that polls again from inside is not re-entered).
void pollDevices();

}  // namespace host
