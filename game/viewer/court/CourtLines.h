// The painted lines of the court, built once at load time as flat bands on the floor plane y = 0
// from three primitives (a band along x, a band along z, an arc band). Which lines exist, their
// colours, outlines and the floor colour they fade into depend on the court's style row and on the
// colours the court viewer reads from the arena's court-lines palette. One half of the court is
// built and drawn a second time through a mirrored clone; the centre line and the entry marks are
// built once. Feet; x along the length (baselines at +-47), z across (sidelines at +-28).
#pragma once

#include <cstdint>
#include <vector>

#include "libraries/math/Color.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class IeCamera;
class IeMesh;
class IeNode;
class IeRenderVU;
class IeShader;
class IeTransform;

class CourtLines {
 public:
  struct CourtColorData {
    ColorRGB color[17];
  };

  // A fade target: the colour of the floor around a line, into which it shades with distance.
  enum eFadeTo : int32_t {
    FadeFloor = 0,
    FadePaint1 = 1,
    FadePaint2 = 2,
    FadePaint3 = 3,
    FadeBorder = 4,
    FadeCenter = 5,
    FadeThreePoint = 6,
    FadeDashCircle = 7,
  };

  // The mesh of each line, the one built last for it (null when not built).
  enum Line : int32_t {
    HalfCircle,
    ThreePoint,
    LaneLines,
    Border,
    CenterLine,
    DashCircle,
    DashRails,
    RestrictedArc,
    KeyMarks,
    SidelineMarks,
    EntryMarks,
    CollegeLine,
    FreeThrowLine,
    KeyTabs,
    kLines
  };

  // One row of the per-court style table.
  struct Style {
    int32_t court, arcFade, halfFade, keyFade, freeFade, freeExtension, keyTabs, baseMarks, whiteArc, dashOutline,
        dashRails, arcOutline, halfOutline, keyOutline;
    float outlineInches;
  };
  static constexpr int kStyleRows = 36;
  static const Style s_courtLineInfo[kStyleRows];

  CourtLines(int court, int arenaType, const CourtColorData *colors);
  ~CourtLines();
  CourtLines(const CourtLines &) = delete;
  CourtLines &operator=(const CourtLines &) = delete;

  // The colour channels only (alpha kept); the write mask is left set.
  void draw(IeRenderVU *renderer, IeCamera *camera);

  // Band primitives: 2 x segments + 2 vertices alternating between the band's two edges. A negative
  // width takes the current line width.
  std::vector<Vec3> xLineVerts(const Vec2 &start, float length, int segments, int *count) const;
  std::vector<Vec3> zLineVerts(const Vec2 &start, float length, int segments, int *count, float width = -1.0f) const;
  std::vector<Vec3> arcVerts(const Vec2 &centre, float radius, float startDeg, float endDeg, int segments, int *count,
                             float width = -1.0f) const;

  IeMesh *mesh(Line line) const { return m_mesh[line]; }
  IeTransform *root() const { return m_root; }
  IeTransform *half() const { return m_half; }
  IeNode *mirror() const { return m_mirror; }
  const CourtColorData &colors() const { return m_colors; }
  const ColorRGB &fadeColor(eFadeTo target) const { return m_fade[target]; }
  const ColorRGB &lineFade(Line line) const { return m_lineFade[line]; }
  float outlineWidth() const { return m_outlineWidth; }

 private:
  using Strips = std::vector<std::vector<Vec3>>;

  void makeColors(int court);
  ColorRGB GetFadeColor(int target) const;
  void SetKeyColor(int court);
  void SetTabColor(int court);
  void SetDashFade(int court);
  void makeLines(int court);

  void buildCenterLine(const ColorRGB &c, const ColorRGB &f);
  void buildKeyLines(const ColorRGB &c, const ColorRGB &f);
  void buildKeyTabs(const ColorRGB &c, const ColorRGB &f);
  void buildKeyHashLines(const ColorRGB &c, const ColorRGB &f);
  void buildBorderLines(const ColorRGB &c, const ColorRGB &f);
  void buildEntryLines(const ColorRGB &c, const ColorRGB &f);
  void buildLoCircLines(const ColorRGB &c, const ColorRGB &f);
  void buildDashRails(const ColorRGB &c, const ColorRGB &f);
  void buildDashCircLines(const ColorRGB &c, const ColorRGB &f);
  void buildHashLines(const ColorRGB &c, const ColorRGB &f);
  void buildHalfCircle(const ColorRGB &c, const ColorRGB &f);
  void buildFreeLine(const ColorRGB &c, const ColorRGB &f);
  void buildCollegeLine(const ColorRGB &c, const ColorRGB &f);
  void buildThreePtLine(const ColorRGB &c, const ColorRGB &f);
  void buildDashGroup();

  // Every strip into one mesh of one poly group, kept as the line's mesh and attached to the half
  // (or to the root).
  void finish(Line line, const Strips &strips, const ColorRGB &c, const ColorRGB &f, bool onRoot = false);
  IeMesh *buildMeshSet(const Strips &strips, IeShader *shader);
  IeShader *flatShader(const ColorRGB &c);
  IeShader *fadeShader(const ColorRGB &c, const ColorRGB &f);
  // Width = the outline width for one line in the floor colour, then back to the line width.
  template <class Build>
  void outlinePass(Build build, const ColorRGB &fade);

  int32_t m_baseMarks = 0;
  int32_t m_freeExtension = 0;
  float m_width = 1.0f / 6.0f;
  IeMesh *m_mesh[kLines] = {};
  IeTransform *m_root = nullptr;
  IeTransform *m_half = nullptr;
  IeNode *m_mirror = nullptr;
  CourtColorData m_colors;
  ColorRGB m_fade[8];
  ColorRGB m_dashFade, m_halfFade, m_keyFade, m_freeFade, m_arcFade, m_keyMarkFade;
  ColorRGB m_lineFade[kLines];  // the fade each line's last mesh was built with
  int32_t m_court = 0, m_arenaType = 0;
  int32_t m_fadeOn = 1;
  int32_t m_keyTabs = 0, m_baseUnderKey = 0, m_whiteArc = 0, m_dashOutline = 0, m_keyOutline = 0, m_arcOutline = 0,
          m_halfOutline = 0, m_dashRails = 0, m_laneMarkOffset = 0;
  float m_outlineWidth = 0.0f;
  std::vector<IeShader *> m_shaders;  // owned: one per mesh
};
