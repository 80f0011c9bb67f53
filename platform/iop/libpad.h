// The controller library's calls. The library talks to the controllers in the console's two ports
// (and, through a multitap, to slots 1..3 of a port); here the controllers are the PC's devices or an
// input script, plugged into sockets (platform/iop/paddevices.h).
//
// A pad's state as scePadGetState reports it: 0 nothing connected, 1 looking for the pad, 2 and 6
// found and stable, 5 a mode, actuator or pressure request is executing, 7 error, 99 port not open.
// Latencies are counted in polls of the simulated devices (platform/host/poll.h): a pad is found two
// polls after it is plugged in or its port is opened, a request completes one poll after it is made.
#pragma once

namespace iop {

// scePadGetState answers.
constexpr int PadStateDisconnected = 0;
constexpr int PadStateFindPad = 1;
constexpr int PadStateFound = 2;
constexpr int PadStateExecuting = 5;
constexpr int PadStateStable = 6;
constexpr int PadStateError = 7;
constexpr int PadStatePortClosed = 99;

// scePadGetReqState answers.
constexpr int PadReqComplete = 0;
constexpr int PadReqFailed = 1;
constexpr int PadReqBusy = 2;

// scePadInfoMode questions.
constexpr int PadInfoCurrentId = 1;  // the current mode's type (4 digital, 7 analog); 0 before it is known
constexpr int PadInfoIdTable = 4;    // entry offs of the mode table (offs -1: the number of entries)

// Bytes in a pad buffer handed to scePadPortOpen, and in the data scePadRead writes.
constexpr int PadBufferBytes = 256;
constexpr int PadReadBytes = 32;

}  // namespace iop

int scePadInit(int mode);
int scePadEnd();
int scePadPortOpen(int port, int slot, void *buffer);
int scePadPortClose(int port, int slot);
int scePadGetState(int port, int slot);
int scePadGetReqState(int port, int slot);
int scePadInfoMode(int port, int slot, int term, int offs);
int scePadSetMainMode(int port, int slot, int offs, int lock);
int scePadInfoAct(int port, int slot, int actno, int term);
int scePadSetActAlign(int port, int slot, const unsigned char *data);
int scePadSetActDirect(int port, int slot, const unsigned char *data);
int scePadInfoPressMode(int port, int slot);
int scePadEnterPressMode(int port, int slot);
// Fills PadReadBytes bytes: 0, the terminal id, the two button bytes (a pressed button is a 0 bit),
// right x, right y, left x, left y, then for id 0x79 twelve pressures. Returns 0 when there is no data.
int scePadRead(int port, int slot, unsigned char *data);
