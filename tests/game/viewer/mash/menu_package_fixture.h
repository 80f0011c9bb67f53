// The disc tool's menu package loaded into a menu system: its screens built and handed to the
// registered screens, and released again.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/viewer/mash/MashText.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/utilities/filebuf.h"
#include "tools/discmaker/menu_content.h"
#include "tools/discmaker/package_writer.h"

namespace menu_test {

class MenuPackage {
 public:
  // The package as the disc holds it, made the screen and picture source while the menus start.
  void load(MenuSystem &menus) {
    ASSERT_TRUE(dm::writePackage(dm::menuPackageItems(), m_bytes));
    m_buf = std::make_unique<FileBuf>(reinterpret_cast<char *>(m_bytes.data()), unsigned(m_bytes.size()));
    const Package *pack = reinterpret_cast<const Package *>(m_buf->m_data);
    IeGstFile::setGstPack(pack);
    menus.SetScreenPack(pack);
    menus.Init();
    menus.SetScreenPack(nullptr);
    IeGstFile::setGstPack(nullptr);
  }
  // The pictures and fonts the screens loaded.
  void release() {
    MashTexture::clear();
    for (int f = 0; f < MashText::kFonts; ++f) MashText::texture(MashText::FontType(f))->release();
    m_buf.reset();
  }

  dm::Bytes m_bytes;

 private:
  std::unique_ptr<FileBuf> m_buf;
};

}  // namespace menu_test
