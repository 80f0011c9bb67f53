#include "game/viewer/player/Uniform.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

Uniform::~Uniform() {
  for (IeBitmap *b : {m_shorts, m_jersey, m_numbers, m_letters})
    if (b) b->decRefCount();
}

bool Uniform::LoadTeam(const FilePath &file) {
  FileBuf buf(file);
  if (!buf.Opened()) {
    scePrintf("Uniform: cannot read the uniform package\n");
    return false;
  }
  const Package *package = reinterpret_cast<const Package *>(buf.m_data);
  IeBitmap *images[4] = {new IeBitmap, new IeBitmap, new IeBitmap, new IeBitmap};
  static const char *const kNames[4] = {"Shorts.gst", "Jersey.gst", "Number.gst", "Letter.gst"};
  IeGstFile::setGstPack(package);
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    images[i]->incRefCount();
    ok = IeGstFile(kNames[i]).load(images[i]) && ok;
  }
  IeGstFile::setGstPack(nullptr);
  if (!ok) {
    scePrintf("Uniform: the uniform package lacks an image\n");
    for (IeBitmap *b : images) b->decRefCount();
    return false;
  }
  IeBitmap **mine[4] = {&m_shorts, &m_jersey, &m_numbers, &m_letters};
  for (int i = 0; i < 4; ++i) {
    if (*mine[i]) (*mine[i])->decRefCount();
    *mine[i] = images[i];
  }
  return true;
}
