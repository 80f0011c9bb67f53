// Markup shapes drawn through the direct renderer into a display list and read back batch by batch:
// each draw's primitive kind and its vertices (position in the 2-D view's units, texture
// coordinate, colour word). The view is centred on the origin, one unit a pixel, so the positions
// read back are the shapes' own coordinates.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "game/viewer/mash/MashText.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/utilities/filebuf.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tools/discmaker/menu_content.h"
#include "tools/discmaker/package_writer.h"

namespace mash_test {

struct Vertex {
  float x, y, s, t;
  unsigned int rgba;
};

struct Batch {
  int prim;  // GS primitive type: 4 strip, 5 fan
  std::vector<Vertex> v;
};

// The drawing batches of a recorded packet, in order; state and uploads are passed over.
inline std::vector<Batch> batches(const IeDisplayList &list) {
  std::vector<Batch> out;
  for (int q = 0; q < list.size();) {
    const gs::GifTag t = gs::decodeGifTag(list.packet()[q]);
    const int nreg = int(t.nreg ? t.nreg : 16);
    if (t.flg >= gs::GIF_IMAGE) {
      q += 1 + int(t.nloop);
      continue;
    }
    int st = -1, rgba = -1, xyz = -1;
    for (int r = 0; r < nreg; ++r) {
      const uint32_t reg = uint32_t(t.regs >> (4 * r)) & 0xF;
      if (reg == gs::GIF_REG_ST) st = r;
      if (reg == gs::GIF_REG_RGBAQ) rgba = r;
      if (reg == gs::GIF_REG_XYZF2 || reg == gs::GIF_REG_XYZ2) xyz = r;
    }
    if (xyz >= 0 && t.flg == gs::GIF_PACKED) {
      Batch b{int(t.prim & 7), {}};
      for (uint32_t i = 0; i < t.nloop; ++i) {
        const qwordU *v = &list.packet()[q + 1 + int(i) * nreg];
        Vertex out{};
        out.x = float(v[xyz].w[0]) / 16.0f - 2048.0f;
        out.y = float(v[xyz].w[1]) / 16.0f - 2048.0f;
        if (st >= 0) {
          out.s = std::bit_cast<float>(uint32_t(v[st].w[0]));
          out.t = std::bit_cast<float>(uint32_t(v[st].w[1]));
        }
        if (rgba >= 0) out.rgba = v[rgba].w[0] | v[rgba].w[1] << 8 | v[rgba].w[2] << 16 | v[rgba].w[3] << 24;
        b.v.push_back(out);
      }
      out.push_back(b);
    }
    q += 1 + int(t.nloop) * nreg;
  }
  return out;
}

// The renderer of the rig in a 640 x 448 view centred on the origin; the two menu fonts read from
// the disc tool's own menu package.
class MashDrawTest : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_rgs->setViewFrustumOrthographic(RectF{-320, -224, 320, 224}, 0.0f, 100.0f);
    ASSERT_TRUE(dm::writePackage(dm::menuPackageItems(), m_menus));
    m_menuBuf = std::make_unique<FileBuf>(reinterpret_cast<char *>(m_menus.data()), unsigned(m_menus.size()));
    IeGstFile::setGstPack(reinterpret_cast<const Package *>(m_menuBuf->m_data));
    MashText::loadFont(MashText::Tremby, "med_font.gst");
    MashText::loadFont(MashText::Universe, "small_font.gst");
  }
  void TearDown() override {
    IeGstFile::setGstPack(nullptr);
    MashTexture::clear();
    // The fonts go with the test's display: later tests draw text with no font, as a fresh run does.
    for (int f = 0; f < MashText::kFonts; ++f) MashText::texture(MashText::FontType(f))->release();
    m_menuBuf.reset();
    tearDownRig();
  }
  // What drawing the object sends.
  std::vector<Batch> record(MashObject &object) {
    IeDisplayList list("mash");
    m_rgs->start();
    m_rgs->beginDisplayList(list);
    object.draw(m_rgs.get());
    m_rgs->endDisplayList(list);
    m_rgs->finished();
    EXPECT_EQ(m_rgs->modelDepth(), 0) << "every placement is popped";
    return batches(list);
  }

  // Drawn straight to the GS: the triangles of strips it drew and the bitmap left current (a
  // recording does not keep the current bitmap).
  std::pair<unsigned, IeBitmap *> drawLive(MashObject &object) {
    m_rgs->start();
    m_rgs->setTexture(nullptr);
    const unsigned before = m_rgs->drawn(GsTriangleStrip);
    object.draw(m_rgs.get());
    const std::pair<unsigned, IeBitmap *> out{m_rgs->drawn(GsTriangleStrip) - before, m_rgs->currentBitmap()};
    m_rgs->finished();
    return out;
  }

  dm::Bytes m_menus;
  std::unique_ptr<FileBuf> m_menuBuf;
};

}  // namespace mash_test
