/*
 * Runs remote calls inside the process: sceSifBindRpc ties a client to a registered server,
 * sceSifCallRpc queues a job, and pollCalls runs the server function some polls later and clears
 * the client's busy flag. A client needs a successful bind first and may have one call running at
 * a time. Each restart raises the epoch, which voids earlier binds and leaves queued calls
 * unanswered.
 */
#include "platform/iop/sifrpc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host/faults.h"
#include "platform/host/poll.h"
#include "platform/host/trace.h"
#include "platform/iop/iopcontrol.h"

struct sceSifServeData {
  uint32_t id;
  iop::RpcServer server;
};

namespace {

// client and recv point to the caller's memory and have to stay valid until the answer is written;
// send is a copy, so that buffer can be reused after the call.
struct Job {
  sceSifClientData *client;
  uint32_t epoch;
  uint32_t id;
  int fno;
  std::vector<uint8_t> send;
  void *recv;
  int rsize;
  uint64_t pollsLeft;   // until the answer is written
  uint64_t busyUntil;   // the client stops reporting busy when pollsLeft reaches this
};

struct Sif {
  std::map<uint32_t, sceSifServeData> servers;
  std::vector<Job> jobs;
  uint32_t epoch = 1;
  bool hooked = false;
};

Sif &sif() {
  static Sif s;
  return s;
}

[[noreturn]] void violation(const char *what, uint32_t id) {
  std::fprintf(stderr, "sif: protocol violation on server 0x%x: %s\n", id, what);
  std::fflush(stderr);
  std::abort();
}

std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%x", v);
  return b;
}

void pollCalls(void *) {
  Sif &s = sif();
  // A server may start nothing new from inside a call, but walk by index all the same.
  for (size_t i = 0; i < s.jobs.size();) {
    Job &j = s.jobs[i];
    if (j.pollsLeft > 0) --j.pollsLeft;
    // A call from before a restart must not touch busy, as the client may have bound again and
    // started a new call.
    if (j.pollsLeft <= j.busyUntil && j.epoch == s.epoch) j.client->busy = 0;
    if (j.pollsLeft > 0) {
      ++i;
      continue;
    }
    // The job is moved out before the erase, which ends the life of what j refers to. The index
    // stays put, since the next job slides into its place.
    Job done = std::move(j);
    s.jobs.erase(s.jobs.begin() + long(i));
    auto it = s.servers.find(done.id);
    // A restart since the call was made leaves it unanswered.
    if (done.epoch != s.epoch || it == s.servers.end()) {
      host::trace("sif: call 0x%x/%d lost in a restart", done.id, done.fno);
      continue;
    }
    it->second.server(done.fno, done.send.data(), int(done.send.size()), done.recv, done.rsize);
    done.client->busy = 0;
  }
}

void onRestart() {
  Sif &s = sif();
  s.servers.clear();
  // Clients still hold serve pointers to the erased servers; the new epoch is what makes
  // sceSifCallRpc turn them down.
  ++s.epoch;
}

struct Registration {
  Registration() { iop::onReboot(onRestart); }
} s_registration;

}  // namespace

void sceSifInitRpc(unsigned int mode) { host::trace("sceSifInitRpc(%u)", mode); }

int sceSifBindRpc(sceSifClientData *client, unsigned int id, int mode) {
  Sif &s = sif();
  // "bind-fail ID": the id is the directive's number.
  const host::FaultDirective *bindFail = host::faults().find("sif", {"bind-fail"});
  if (bindFail && bindFail->number == id) {
    host::trace("sceSifBindRpc(0x%x) -> -1 (fault)", id);
    return -1;
  }
  auto it = s.servers.find(id);
  // A missing server still returns 0, so the caller has to look at serve and bind again until it
  // is set.
  client->serve = it == s.servers.end() ? nullptr : &it->second;
  client->server = id;
  client->epoch = s.epoch;
  client->busy = 0;
  host::trace("sceSifBindRpc(0x%x, %d) -> 0%s", id, mode, client->serve ? "" : " (no server yet)");
  return 0;
}

int sceSifCallRpc(sceSifClientData *client, int fno, unsigned int mode, const void *send, int ssize, void *recv,
                  int rsize, void (*end)(void *), void *endParam) {
  Sif &s = sif();
  if (!client->serve || client->epoch != s.epoch) {
    host::trace("sceSifCallRpc(0x%x, %d) -> -1 (not bound)", client->server, fno);
    return -1;
  }
  if (mode != SIF_RPCM_NOWAIT) violation("a call that waits", client->server);
  if (client->busy) violation("a second call while one runs", client->server);
  if (ssize < 0 || rsize < 0 || (ssize && !send) || (rsize && !recv)) violation("bad buffers", client->server);
  // Hooked only once, as a second hook would count every job down twice per poll.
  if (!s.hooked) {
    s.hooked = true;
    host::addPollHook(pollCalls, nullptr);
  }
  Job j;
  j.client = client;
  j.epoch = s.epoch;
  j.id = client->server;
  j.fno = fno;
  j.send.assign(static_cast<const uint8_t *>(send), static_cast<const uint8_t *>(send) + ssize);
  j.recv = recv;
  j.rsize = rsize;
  // With latency 1 and late-markers 2, pollsLeft starts at 3: the first poll brings it to 2 and
  // clears busy, and the third writes the answer, two polls after the call seemed finished.
  uint64_t late = host::faults().value("sif", {"late-markers", hex(client->server)}, 0);
  j.pollsLeft = host::faults().value("sif", {"latency"}, 1) + late;
  if (j.pollsLeft == 0) j.pollsLeft = 1;
  j.busyUntil = late;
  s.jobs.push_back(std::move(j));
  client->busy = 1;
  host::trace("sceSifCallRpc(0x%x, %d, send %d, recv %d) -> 0", client->server, fno, ssize, rsize);
  (void)end;
  (void)endParam;
  return 0;
}

int sceSifCheckStatRpc(sceSifClientData *client) {
  // A caller that loops until busy is 0 moves its own call forward this way.
  host::pollDevices();
  return client->busy;
}

namespace iop {

void registerRpcServer(uint32_t id, RpcServer server) {
  sif().servers[id] = sceSifServeData{id, server};
  host::trace("sif: server 0x%x registered", id);
}

}  // namespace iop
