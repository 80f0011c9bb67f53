#pragma once

#include <string>
#include <vector>

#include "libraries/utilities/filepath.h"

class FileBuf;
class IeAnimation;
class IePosAnim;
class IeRotAnim;
class IeTransform;

// Reads an engine animation file: the model file's header and ANIM records
// only, each naming a transform that already exists below a root and giving
// its position and rotation keys. The result is a halted animation playing
// once at rate 1, whose tracks nobody owns.
class IeAnimFile {
 public:
  explicit IeAnimFile(const FilePath &path) : m_path(path) {}
  ~IeAnimFile() { close(); }
  IeAnimFile(const IeAnimFile &) = delete;
  IeAnimFile &operator=(const IeAnimFile &) = delete;

  // The whole file into a new animation bound below root (root itself is
  // never a candidate). On failure the result is null and nothing built by
  // this load is left behind.
  bool load(IeTransform *root, IeAnimation *&result);

  // A name without a folder takes s_path, a name without a dot takes ".iea".
  bool open(const FilePath &path);
  void close();
  // One ANIM payload for the transform; false when the record is corrupt.
  // The first record for a transform wins: a later one is read and dropped.
  bool readAnimationRecord(IeAnimation *animation, IeTransform *transform);

  // The folder for names given without one; empty: the name's own.
  static std::string s_path;

 private:
  // Bytes from the cursor to the end of the file.
  unsigned int bytesLeft() const;
  bool fail(const char *message, IeAnimation *&result);

  FilePath m_path;
  FileBuf *m_file = nullptr;  // owned; null while closed
  // The folder and name of the path opened, as open completed them.
  std::string m_folder, m_name;
  // Tracks made by the load in progress, freed when it fails.
  std::vector<IePosAnim *> m_madePos;
  std::vector<IeRotAnim *> m_madeRot;
};
