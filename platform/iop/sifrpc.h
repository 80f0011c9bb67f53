// Remote procedure calls between the main processor and the I/O processor.
//
// A client binds a server by id; a server exists once the module that provides it has loaded
// (iop::registerRpcServer), and a restart of the I/O processor removes every server and invalidates
// every binding. A call copies its send buffer at once and completes a number of polls later
// (host::pollDevices; every sceSifCheckStatRpc is one), when the server's handler runs and writes the
// receive buffer; until then the client reports busy.
//
// Only no-wait calls (mode 1) are served, and one at a time per client: anything else is a fault of
// the caller and stops the program with a message.
//
// Faults ("sif" area): "latency N" makes every call take N polls (default 1); "bind-fail ID" makes
// binding that server fail; "late-markers ID K" ends the server's calls K polls before their answers
// are written.
#pragma once
#include <cstdint>

struct sceSifServeData;

struct sceSifClientData {
  sceSifServeData *serve;  // the bound server, null until bound
  uint32_t server;         // the id bound
  uint32_t epoch;          // the restart of the I/O processor the binding belongs to
  int busy;                // a call is running
};

constexpr unsigned int SIF_RPCM_NOWAIT = 1;

void sceSifInitRpc(unsigned int mode);
// 0 (with client->serve set when the server exists), or a negative error.
int sceSifBindRpc(sceSifClientData *client, unsigned int id, int mode);
// 0 when the call was started, a negative error for a client that is not bound.
int sceSifCallRpc(sceSifClientData *client, int fno, unsigned int mode, const void *send, int ssize, void *recv,
                  int rsize, void (*end)(void *), void *endParam);
// One poll; non-zero while the client's call is running.
int sceSifCheckStatRpc(sceSifClientData *client);

namespace iop {

// Serves one call: the function number, a copy of the send buffer and the caller's receive buffer.
using RpcServer = void (*)(int fno, const uint8_t *send, int ssize, void *recv, int rsize);
void registerRpcServer(uint32_t id, RpcServer server);

}  // namespace iop
