#include "game/viewer/LoadScreen.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Surface.h"
#include "libraries/utilities/filebuf.h"
#include "platform/ee/kernel.h"
#include "platform/gs/libgraph.h"

namespace {

// Columns of the bar already drawn; it outlives the loading screen, as the bar does on screen.
int oldNum = 0;

// Uploads the whole image at (x, y) of the surface: only an image of the surface's own pixel format
// that fits inside it, so that a picture of another size or format never lands outside the frame
// buffer.
void uploadInto(IeSurface *surface, const IeBitmap *image, int x, int y) {
  if (!surface || !image || !image->pixels() || image->psm() != surface->psm) return;
  if (x + image->width() > surface->width || y + image->height() > surface->height) return;
  surface->loadSurface(image->pixels(), x, y, image->width(), image->height());
}

}  // namespace

int LoadScreen::BarColumns() { return oldNum; }

void LoadScreen::Load(IeDisplay *display, FilePath path) {
  m_display = display;
  delete m_background;
  delete m_bar;
  m_background = new IeBitmap();
  m_bar = new IeBitmap();
  {
    FileBuf file(path);
    if (file.Opened()) {
      IeGstFile::setGstPack(reinterpret_cast<const Package *>(file.m_data));
      IeGstFile("loadscreen.gst").load(m_background);
      IeGstFile("ldbar.gst").load(m_bar);
      sceGsSyncPath(0, 0);
      IeGstFile::setGstPack(nullptr);
    }
  }
  FlushCache(0);
}

void LoadScreen::Start() {
  IeDisplay *d = m_display;
  if (!d) return;
  d->setFrameMode(IeDisplay::FrameMode2, IeDisplay::NTSC, true, true);
  d->reset();
  d->setDisplayMode(640, 448, 16, 16, true);
  d->clearOnFlip(false);  // only depth is cleared at a swap: the picture survives the flips
  d->vsync();
  m_surface = d->drawnFrame();
  uploadInto(m_surface, m_background, 0, 0);
  sceGsSyncPath(0, 0);
  d->vsync();
  d->flip();
  delete m_background;
  m_background = nullptr;
}

void LoadScreen::UpdateBar(int percent) {
  int columns = percent * kBarColumns / 100;
  if (columns < 0) columns = 0;
  if (columns > kBarColumns) columns = kBarColumns;
  for (int c = oldNum; c < columns; ++c) uploadInto(m_surface, m_bar, kBarX + c, kBarY);
  oldNum = columns;
}

void LoadScreen::Finish() {
  if (m_display) m_display->clearOnFlip(true);
}
