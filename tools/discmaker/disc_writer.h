// The disc tool's file output: the disc tree is written file by file, each write deterministic (the
// same bytes on every build), and a file whose bytes are already there is left untouched so that
// rebuilding changes nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dm {

using Bytes = std::vector<uint8_t>;

// Little-endian appends.
void put32(Bytes &b, uint32_t v);
void put16(Bytes &b, uint16_t v);
void putFloat(Bytes &b, float v);
void putText(Bytes &b, const std::string &s, size_t width);  // NUL-padded to width
void padTo(Bytes &b, size_t multiple);
// Little-endian reads for the tool's own checks; the caller keeps at + 4 within b.
uint32_t get32(const Bytes &b, size_t at);
float getFloat(const Bytes &b, size_t at);

// Writes bytes to root/rel (rel uses '/'), creating folders; false with a message on failure.
bool writeFile(const std::string &root, const std::string &rel, const Bytes &bytes);
// A file too large to hold whole in a console-sized heap: the concatenation of shared pieces, each
// piece stored once however often it repeats.
using Runs = std::vector<std::shared_ptr<const Bytes>>;
// Writes the pieces in order to root/rel, the same way.
bool writeRuns(const std::string &root, const std::string &rel, const Runs &runs);
// Whether the file at path holds exactly the pieces, read a piece at a time.
bool fileMatchesRuns(const std::string &path, const Runs &runs);
// Writes text the same way.
bool writeText(const std::string &path, const std::string &text);
// Reads a whole file; false when it cannot.
bool readFile(const std::string &path, Bytes &out);

}  // namespace dm
