// A player's look: his uniform slots, skin tone, shoes and eyes, the cut of his jersey and shorts,
// his arm bands and pads with their colours. Most of it is a slot of a texture shared by every
// player, selected just before he is drawn; the rest is which skins show and four material colours.
#include <cstdio>

#include "game/viewer/player/CreateTattoo.h"
#include "game/viewer/player/PlayerViewer.h"
#include "game/viewer/player/SkinStamp.h"
#include "game/viewer/player/TeamViewer.h"
#include "game/viewer/player/Uniform.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"

// One set for all players, indexed by the Tex constants. The entries read through skinSwitch hold
// one bitmap per slot. The jersey and the two skin entries are filled by ReplaceSkins from
// textures that Uniform and SkinStamp hold.
IeTexture *PlayerViewer::s_playerSkins[TexCount] = {};
IeBitmap *PlayerViewer::s_eyeBitmap = nullptr;
// Clubs whose players wear the second jersey cut.
uint64_t PlayerViewer::s_highCutJersey = 1u << 4 | 1u << 6 | 1u << 11 | 1u << 13 | 1u << 20 | 1u << 26;

namespace {

// In tone order, because LoadSkinTexture builds the file name from the entry: tone 0 gives
// "WtSkinDecal.gst".
const char *const kSkinPrefix[PlayerViewer::SkinTones] = {"Wt", "Tan", "LtBlk", "MdBlk", "DkBlk"};
const Vec3 kBandDiffuse(0.55f, 0.55f, 0.55f);
// Pad colours white, black and team colour as band colours.
const PlayerViewer::BandColor s_padToBandColor[3] = {PlayerViewer::BandWhite, PlayerViewer::BandBlack,
                                                     PlayerViewer::BandTeam};

// The cast is unchecked, so the index must name an entry that holds a switch or null.
IeTextureSwitch *skinSwitch(int i) { return static_cast<IeTextureSwitch *>(PlayerViewer::s_playerSkins[i]); }

// Null when there is no overlay or when the side or index is out of range, so callers have to test
// the result.
const GamePlayerData *rosterRecord(int side, int index) {
  if (!overlay || side < 0 || side >= kTeams || index < 0 || index >= kRosterSize) return nullptr;
  return &overlay->m_playerInfo[side][index];
}

// The appearance bytes of a player record (the record's order, from the first arm band).
enum Look {
  LookArmBand = 0,  // six: left low, middle, high, right low, middle, high
  // The sleeves come right before left, while the other pairs run left before right. The values
  // count on from 6, which puts the shoe at 16 and the eyes at 23.
  LookSleeveRight = 6, LookSleeveLeft, LookElbowLeft, LookElbowRight, LookKneeLeft, LookKneeRight,
  LookRubberLeft, LookRubberRight, LookTapeLeft, LookTapeRight, LookShoe, LookShorts, LookCompression,
  LookSocks, LookSockColour, LookSkin, LookBody, LookEyes,
};
uint8_t look(const GamePlayerData *g, int byte) { return g->m_appearance[byte]; }

}  // namespace

// A null texture turns mapping off and leaves the plain material colours, which are set in both
// cases.
void ReplaceTexture(IeShader *material, IeTexture *texture) {
  if (!material) return;
  material->setTexture(texture);
  if (!texture) material->setTextureMapping(false);
  material->setDiffuseColor(ColorRGB(0.55f, 0.55f, 0.55f));
  material->setAmbientColor(ColorRGB(0.5f, 0.5f, 0.5f));
}

void PlayerViewer::Init(int side, int rosterIndex, int height, int weight, bool frontEnd) {
  LoadModels();
  m_side = uint8_t(side);
  m_rosterIndex = m_position = uint8_t(rosterIndex);
  m_frontEnd = frontEnd;
  // Twelve slots to a side, so roster index 3 on side 1 gets slot 15. Tattoos and jersey stamps
  // are stored under this number.
  m_playerSlot = uint8_t(side * 12 + rosterIndex);
  SetHeightAndWeight(height, weight);
  for (int k = 0; k < 2; ++k) {
    // The stamps are created once and kept when the viewer is initialised again. Index 0 is the
    // left one and index 1 the right.
    if (!m_skinStamp[k]) m_skinStamp[k] = new SkinStamp;
    m_skinStamp[k]->Init();
    m_skinStamp[k]->setTexture(k == 0 ? SkinStamp::s_ltSkinTex : SkinStamp::s_rtSkinTex);
  }
  // Accessory colours, drawn for every player who is not a created one.
  const GamePlayerData *g = rosterRecord(side, rosterIndex);
  // A created player brings his own colours. If his physical record is not found, the colours stay
  // as they were.
  if (g && IsCreatedPlayer(g->m_playerId)) {
    if (const CreatedPlayerPhysical *p = GetCreatedPhysical(rosterIndex, side)) {
      SetArmBandColor(BandColor(p->m_data[kCpArmBandColour]));
      SetElbowPadColor(PadColor(p->m_data[kCpElbowPadColour]));
      SetKneePadColor(PadColor(p->m_data[kCpKneePadColour]));
    }
  } else if (g) {
    bool bands = false;
    for (int i = 0; i < 6; ++i) bands = bands || look(g, LookArmBand + i) != 0;
    // Eighty in a hundred band wearers get the team colour and the others white. Without bands the
    // result is white and no random number is drawn.
    SetArmBandColor(bands && randInt(0, 99) >= 20 ? BandTeam : BandWhite);
    if (look(g, LookElbowLeft) || look(g, LookElbowRight)) {
      if (bands) {
        // Half of the players with both bands and elbow wear match the two. This copies the band
        // colour, so it has to follow SetArmBandColor.
        if (randInt(0, 99) < 50)
          m_elbowPadColor = m_armBandColor;
        else
          SetElbowPadColor(PadBlack);
      } else {
        // Three equal shares: 0 to 32 gives 0 (team), 33 to 65 gives 1 (white) and 66 to 98 gives
        // 2 (black).
        const int k = randInt(0, 98) / 33;
        SetElbowPadColor(k == 0 ? PadTeam : k == 1 ? PadWhite : PadBlack);
      }
    } else {
      SetElbowPadColor(PadWhite);
    }
    SetKneePadColor(PadBlack);
  }
  BaseViewer::Init();
}

void PlayerViewer::Paint(const GamePlayerData *g) {
  if (!g) return;
  PaintBody(g);
  PaintEyes(g);
  PaintSkin(g);
  PaintAccessories(g);
}

void PlayerViewer::PaintBody(const GamePlayerData *g) {
  SetHeightAndWeight(g->m_height, g->m_weight);
  const uint8_t body = look(g, LookBody);
  // Values other than 1 and 2 give the normal build.
  SetBodyType(body == 1 ? BodyLean : body == 2 ? BodyFat : BodyNorm);
}

void PlayerViewer::PaintEyes(const GamePlayerData *g) {
  const uint8_t eye = look(g, LookEyes);
  // The record counts eye colours in the opposite direction: byte 0 becomes 4 and byte 4 becomes
  // 0. Bytes above 4 fall back to 1.
  SetEyeColor(eye <= 4 ? 4 - eye : 1);
}

void PlayerViewer::PaintSkin(const GamePlayerData *g) {
  const uint8_t tone = look(g, LookSkin);
  // Must come before the stamps are painted, because it hands them the bitmap of this tone. Tones
  // above 4 become 1.
  SetSkinTone(tone <= 4 ? tone : 1);
  const uint8_t sockByte = look(g, LookSocks);
  const auto sock = SkinStamp::SockType(sockByte <= 3 ? sockByte : 1);
  // Sock colour goes to both stamps. The sleeves, rubber bands and finger tape below are set for
  // each side on its own.
  const int both = look(g, LookSockColour) == 1 ? SkinStamp::FlagDarkSocks : 0;
  auto sleeve = [](uint8_t v) { return v == 1 ? SkinStamp::FlagWhiteSleeve : v == 2 ? SkinStamp::FlagBlackSleeve : 0; };
  int flags[2] = {both, both};
  for (int k = 0; k < 2; ++k) {
    const bool left = k == 0;
    // The flag depends on the stamp already holding a tattoo bitmap, so SetTattoos or SetCPTattoos
    // has to run before this for a tattoo to be painted.
    if (m_skinStamp[k] && m_skinStamp[k]->tattoo()) flags[k] |= SkinStamp::FlagTattoos;
    flags[k] |= sleeve(look(g, left ? LookSleeveLeft : LookSleeveRight));
    if (look(g, left ? LookRubberLeft : LookRubberRight)) flags[k] |= SkinStamp::FlagRubberBands;
    if (look(g, left ? LookTapeLeft : LookTapeRight)) flags[k] |= SkinStamp::FlagFingerTape;
  }
  // Compression shorts are flagged on the left stamp only.
  if (look(g, LookCompression)) flags[0] |= SkinStamp::FlagCompressionShorts;
  for (int k = 0; k < 2; ++k)
    if (m_skinStamp[k]) m_skinStamp[k]->PaintSkin(sock, flags[k], m_playerSlot);
}

bool PlayerViewer::TattooTexturesLoaded() { return SkinStamp::TattoosLoaded(); }

void PlayerViewer::SetTattoos(const GamePlayerData *g) {
  if (!g) return;
  // Created players have their tattoos built from parts. The others are looked up by player id,
  // with -1 as the starting value for each arm.
  if (IsCreatedPlayer(g->m_playerId)) {
    SetCPTattoos(GetCreatedPhysical(m_rosterIndex, m_side));
    return;
  }
  short left = -1, right = -1;
  SkinStamp::FindTattoo(g->m_playerId, left, right);
  SetTattoos(left, right);
}

void PlayerViewer::SetTattoos(short left, short right) {
  const short ids[2] = {left, right};
  for (int k = 0; k < 2; ++k) {
    if (!m_skinStamp[k]) continue;
    m_skinStamp[k]->SetTattoo(ids[k], k == 0);
    IeTextureSwitch *sw = skinSwitch(k == 0 ? TexTattooLeft : TexTattooRight);
    IeBitmap *t = m_skinStamp[k]->tattooKind() ? m_skinStamp[k]->tattoo() : nullptr;
    // Attaches only when the slot holds a different bitmap. With no tattoo the slot keeps what it
    // had.
    if (sw && t && sw->slot(m_playerSlot) != t) sw->attachBitmapAt(t, m_playerSlot);
  }
}

void PlayerViewer::SetCPTattoos(const CreatedPlayerPhysical *p) {
  // A created player without a physical record has no tattoo parts to build from.
  if (!p) return;
  for (int k = 0; k < 2; ++k) {
    SkinStamp *stamp = m_skinStamp[k];
    if (!stamp) continue;
    const bool left = k == 0;
    // The bitmap is made and attached on the first call only. Later calls rebuild its pixels in
    // place, so the switch slot goes on pointing at the right one.
    if (!stamp->tattoo()) {
      auto *bitmap = new IeBitmap(64, 64, gs::PSMT8, IeBitmap::HasAlpha, 0);
      bitmap->attachPalette(new IePalette(256, IePalette::Layout32));
      stamp->SetTattoo(bitmap, left);
      if (IeTextureSwitch *sw = skinSwitch(left ? TexTattooLeft : TexTattooRight)) sw->attachBitmapAt(bitmap, m_playerSlot);
    }
    // The three part bytes go last first: (left part, band, right part) = (third, second, first).
    const uint8_t *parts = p->m_data + (left ? kCpLeftTattoo : kCpRightTattoo);
    CreateTattoo::BuildTattoo(stamp->tattoo(), parts[2], parts[1], parts[0], !left);
    // Hands the same bitmap over again, now that its pixels are built.
    stamp->SetTattoo(stamp->tattoo(), left);
  }
}

// Sets the visible meshes from the record: jersey cut, shorts, bands, pads and shoes. ShowWarmups
// also uses it to bring the jersey and shorts back.
void PlayerViewer::PaintAccessories(const GamePlayerData *g) {
  const int club = overlay ? overlay->m_teamId[m_side] : 0;
  const int arena = TeamViewer::ArenaTypeWord();
  // The club number picks a bit of the mask: club 6 shifts to a set bit and gets the second cut,
  // while club 5 does not. The range test keeps the shift within 0 to 30. Without an overlay the
  // club is 0, whose bit is clear.
  const bool secondCut = club >= 0 && club < 31 && (arena == 0 || arena == 34) && (s_highCutJersey >> club & 1);
  SetJerseyStyle(secondCut ? JerseySecondCut : JerseyStandard);
  const uint8_t shorts = look(g, LookShorts);
  SetShortsLength(shorts == 0 ? ShortsLength(0) : shorts == 1 ? ShortsSecond : ShortsStandard);
  // Bands are numbered from 1 and the record bytes from 0, so band 4, the right low one, reads
  // byte 3.
  for (int n = 1; n <= 6; ++n) AddArmBand(ArmBand(n), look(g, LookArmBand + n - 1) != 0);
  // 0 neither, 1 (and 3) the pad, 2 the sleeve; other values leave the look as it was.
  auto elbow = [&](uint8_t v, ElbowPad pad, ElbowPad sleeve) {
    if (v > 3) return;
    AddElbowPad(pad, v == 1 || v == 3);
    AddElbowPad(sleeve, v == 2);
  };
  elbow(look(g, LookElbowLeft), ElbowLeftPad, ElbowLeftSleeve);
  elbow(look(g, LookElbowRight), ElbowRightPad, ElbowRightSleeve);
  auto knee = [&](uint8_t v, KneePad pad, KneePad wrap) {
    // Unlike the elbows, a knee value of 3 is out of range and leaves both meshes as they were.
    if (v > 2) return;
    AddKneePad(pad, v == 1);
    AddKneePad(wrap, v == 2);
  };
  knee(look(g, LookKneeLeft), KneeLeftPad, KneeLeftWrap);
  knee(look(g, LookKneeRight), KneeRightPad, KneeRightWrap);
  const uint8_t shoe = look(g, LookShoe);
  // Shoe types run from 0 to 13, and a higher byte falls back to 0.
  SetShoeType(shoe < 14 ? shoe : 0);
}

void PlayerViewer::SetBodyPartVisible(const char *part, bool visible, bool exact) {
  static const char *const kSuffix[3] = {"Shape", "GShape", "BShape"};
  // The level number also indexes kSuffix, so the three levels have to count 0, 1, 2 in that
  // order. Missing levels and missing nodes are skipped. With exact set, the same full name is
  // looked up at each level.
  for (int rez = RezHi; rez <= RezBench; ++rez) {
    IeSkinnedSkeleton *node = level(rez);
    if (!node) continue;
    if (IeNode *n = node->findNode(exact ? std::string(part) : std::string(part) + kSuffix[rez])) n->setVisible(visible);
  }
}

void PlayerViewer::SetJerseyStyle(JerseyStyle style) {
  if (style < JerseyStandard || style > JerseyNone || !m_hi) return;
  static const char *const kNames[3][3] = {{"JerseyShape", "JerseyGShape", "JerseyBShape"},
                                           {"JerseyShape2", "Jersey2GShape", "Jersey2BShape"},
                                           {"PolyNeck2Shape", "PolyNeck2GShape", "PolyNeck2BShape"}};
  // All nine nodes are collected before one is changed, so a model lacking any of them keeps its
  // present jersey whole. Only m_hi is tested, so the other two levels must be loaded whenever it
  // is.
  IeNode *nodes[3][3];
  for (int k = 0; k < 3; ++k)
    for (int rez = 0; rez < 3; ++rez)
      if (!(nodes[k][rez] = level(rez)->findNode(kNames[k][rez]))) return;
  // A row is a style and a column a mesh set. The standard cut shows the first jersey with the
  // neck piece, the second cut shows its own mesh alone, and JerseyNone hides all three.
  const bool shown[3][3] = {{true, false, true}, {false, true, false}, {false, false, false}};
  for (int k = 0; k < 3; ++k)
    for (int rez = 0; rez < 3; ++rez) nodes[k][rez]->setVisible(shown[style][k]);
}

void PlayerViewer::SetShortsLength(ShortsLength length) {
  if (length < 0 || length > ShortsNone || !m_hi) return;
  static const char *const kNames[2][3] = {{"ShortsShape", "ShortsGShape", "ShortsBShape"},
                                           {"Shorts2Shape", "ShortsG2Shape", "ShortsB2Shape"}};
  // Found in full before any is changed, as with the jersey.
  IeNode *nodes[2][3];
  for (int k = 0; k < 2; ++k)
    for (int rez = 0; rez < 3; ++rez)
      if (!(nodes[k][rez] = level(rez)->findNode(kNames[k][rez]))) return;
  for (int rez = 0; rez < 3; ++rez) {
    nodes[0][rez]->setVisible(length == ShortsStandard);
    // Any length up to ShortsSecond shows the second mesh, so lengths 0 and ShortsSecond look the
    // same here. ShortsNone hides both meshes.
    nodes[1][rez]->setVisible(length <= ShortsSecond);
  }
}

namespace {

// The accessory skin of a name: the hi level's "...Shape", the game and bench levels' "...GShape"
// (the bench wears the game level's accessories).
void showAccessory(PlayerViewer &v, const std::string &name, bool on) {
  IeSkinnedSkeleton *levels[3] = {v.m_hi, v.m_game, v.m_bench};
  for (int rez = 0; rez < 3; ++rez)
    if (levels[rez])
      if (IeNode *n = levels[rez]->findNode(name + (rez == 0 ? "Shape" : "GShape"))) n->setVisible(on);
}

}  // namespace

void PlayerViewer::AddArmBand(ArmBand band, bool on) {
  static const char *const kItems[6] = {"LtLo", "LtMid", "LtHi", "RtLo", "RtMid", "RtHi"};
  // Bands start at 1, hence the range test before the subtraction below.
  if (band < BandLtLo || band > BandRtHi) return;
  showAccessory(*this, std::string(kItems[band - 1]) + "ArmBand", on);
}

void PlayerViewer::AddElbowPad(ElbowPad pad, bool on) {
  if (pad < ElbowLeftPad || pad > ElbowRightSleeve) return;
  // The comparison relies on the enum order, with both left values before the right ones.
  // AddKneePad relies on the same order.
  const bool left = pad <= ElbowLeftSleeve, sleeve = pad == ElbowLeftSleeve || pad == ElbowRightSleeve;
  showAccessory(*this, std::string(left ? "Lt" : "Rt") + "Elbow" + (sleeve ? "Sleeve" : "Pad"), on);
}

void PlayerViewer::AddKneePad(KneePad pad, bool on) {
  if (pad < KneeLeftPad || pad > KneeRightWrap) return;
  const bool left = pad <= KneeLeftWrap, wrap = pad == KneeLeftWrap || pad == KneeRightWrap;
  showAccessory(*this, std::string(left ? "Lt" : "Rt") + "Knee" + (wrap ? "Wrap" : "Pad"), on);
}

// Tints are factors on the 0.55 base: red is 0.6 x 0.55 = 0.33 with 0.055 for green and blue.
// Black is given outright, and values without a case, white among them, return the base itself.
Vec3 PlayerViewer::GetBandColor(BandColor c) const {
  const Vec3 &d = kBandDiffuse;
  auto times = [&](float r, float g, float b) { return Vec3(r * d.x, g * d.y, b * d.z); };
  switch (c) {
    case BandRed: return times(0.6f, 0.1f, 0.1f);
    case BandBlack: return Vec3(0.15f, 0.15f, 0.15f);
    case BandBlue: return times(0.1f, 0.1f, 0.6f);
    case BandGreen: return times(0.1f, 0.6f, 0.1f);
    case BandYellow: return times(0.8f, 0.8f, 0.1f);
    case BandTeam: {
      // Bytes are brought to the range 0 to 1 and then scaled, so a full 255 comes out as 0.55.
      const std::array<uint8_t, 4> t = TeamViewer::GetTeamColor(m_side);
      return times(t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f);
    }
    default: return d;
  }
}

// A created player's raw colour byte may lie outside the three pad colours: white then.
void PlayerViewer::SetElbowPadColor(PadColor c) {
  // The pad colour indexes the table directly, so the table has to follow the enum order. The
  // result is stored as a finished colour, so a later change of team colour needs another call.
  m_elbowPadColor = GetBandColor(c >= PadWhite && c <= PadTeam ? s_padToBandColor[c] : BandWhite);
}

void PlayerViewer::SetKneePadColor(PadColor c) {
  m_kneePadColor = GetBandColor(c >= PadWhite && c <= PadTeam ? s_padToBandColor[c] : BandWhite);
}

void PlayerViewer::SetSkinTone(int tone) {
  m_skinTone = tone;
  IeTextureSwitch *tones = skinSwitch(TexSkinTone);
  // The tone is also the slot number under which LoadSkinTexture attached the bitmap. If the
  // switch is missing, the stamps are given null.
  IeBitmap *skin = tones ? tones->slot(tone) : nullptr;
  for (SkinStamp *s : m_skinStamp)
    if (s) s->SetSkin(skin);
}

// The three materials are shared by all players, so this has to run for each player before he is
// drawn, or he would wear the colours of the one before him. Ambient is nine tenths of diffuse.
void PlayerViewer::ChangeBandColors() {
  auto paint = [](IeShader *m, const Vec3 &c) {
    if (!m) return;
    m->setDiffuseColor(ColorRGB(c.x, c.y, c.z));
    m->setAmbientColor(ColorRGB(0.9f * c.x, 0.9f * c.y, 0.9f * c.z));
  };
  paint(s_armBandShader, m_armBandColor);
  paint(s_elbowPadShader, m_elbowPadColor);
  paint(s_kneePadShader, m_kneePadColor);
}

void PlayerViewer::ChangeEyeColor() {
  if (!s_eyeBitmap) {
    s_eyeBitmap = IeTexture::findBitmap("eye.gst");
    return;
  }
  // Each eye colour takes two palette rows of 16 entries. Adding 1 keeps them clear of the first
  // two rows: colour 0 names row 2 and colour 4 names row 10.
  s_eyeBitmap->blitPalette(Point2I{0, 2 * (m_eyeColor + 1)}, Point2I{0, 0}, 16, 2, true);
}

void PlayerViewer::SetUniform(Uniform &u) {
  u.AssignJerseyStamp(m_rosterIndex, m_playerSlot);
  u.AssignShortsStamp(m_rosterIndex, m_playerSlot);
  // All-star players each use their own slot, since their uniforms can differ. Otherwise the whole
  // side shares one, slot 0 or 12.
  const int k = u.IsAllStar() ? m_playerSlot : m_side * 12;
  // The order has to match the consecutive texture indices that start at TexShorts, because the
  // loop adds i to it.
  IeBitmap *images[4] = {u.m_shorts, u.m_jersey, u.m_numbers, u.m_letters};
  for (int i = 0; i < 4; ++i)
    if (IeTextureSwitch *sw = skinSwitch(TexShorts + i))
      if (images[i] && sw->slot(k) != images[i]) sw->attachBitmapAt(images[i], k);
  // Keeps the address and not a copy, so the uniform has to outlive its use by this viewer.
  m_uniform = &u;
  // The jersey decal is always a player's own slot, even when the images below it are shared by
  // the side.
  m_jerseyDecalSlot = m_playerSlot;
  m_uniformSlot = int16_t(k);
}

void PlayerViewer::ShowWarmups(bool on, const GamePlayerData *g) {
  SetBodyPartVisible("WarmTopGShape", on, true);
  SetBodyPartVisible("WarmPantGShape", on, true);
  // The bare limbs are hidden under the warm-ups and shown again without them.
  for (const char *limb : {"LeftArm", "RightArm", "LeftLeg", "RightLeg"}) SetBodyPartVisible(limb, !on, false);
  if (on) {
    SetJerseyStyle(JerseyNone);
    SetShortsLength(ShortsNone);
  } else if (g) {
    // Jersey and shorts come back only through the record. Taking the warm-ups off with a null
    // record leaves both as they are.
    PaintAccessories(g);
  }
}

// The tone must lie within 0 to SkinTones - 1, as it indexes the prefixes unchecked. A bitmap that
// fails to load leaves its slot untouched.
void PlayerViewer::LoadSkinTexture(int tone) {
  char name[32];
  std::snprintf(name, sizeof name, "%sSkinDecal.gst", kSkinPrefix[tone]);
  if (IeBitmap *b = IeTexture::loadBitmap(name))
    if (IeTextureSwitch *sw = skinSwitch(TexSkinTone)) sw->attachBitmapAt(b, tone);
}

void PlayerViewer::LoadSkinTextures(const FilePath &path) {
  FileBuf file(path);
  if (!file.Opened()) return;
  // The pack pointer aims into the buffer of the local file, so it is set back to null before that
  // object goes out of scope.
  IeGstFile::setGstPack(reinterpret_cast<Package *>(file.m_data));
  for (int t = 0; t < SkinTones; ++t) LoadSkinTexture(t);
  IeGstFile::setGstPack(nullptr);
}

void PlayerViewer::ReplaceSkins() {
  if (!s_dataloaded) return;
  // The decal textures of the jersey and the two skins; without them (nothing loaded) the jersey
  // shows the uniform's jersey bitmap and both skins the skin tone.
  s_playerSkins[TexJersey] = Uniform::s_jerseyTex;
  s_playerSkins[TexSkinLeft] = SkinStamp::s_ltSkinTex;
  s_playerSkins[TexSkinRight] = SkinStamp::s_rtSkinTex;
  // The choice is made on local pointers, so the shared entries stay null while the decals are
  // missing and a later call can pick them up.
  IeTexture *jersey = s_playerSkins[TexJersey] ? s_playerSkins[TexJersey] : s_playerSkins[TexJerseyBitmap];
  IeTexture *left = s_playerSkins[TexSkinLeft] ? s_playerSkins[TexSkinLeft] : s_playerSkins[TexSkinTone];
  IeTexture *right = s_playerSkins[TexSkinRight] ? s_playerSkins[TexSkinRight] : s_playerSkins[TexSkinTone];
  ReplaceTexture(s_shortsShader, s_playerSkins[TexShorts]);
  ReplaceTexture(s_jerseyShader, jersey);
  ReplaceTexture(s_skinLtShader, left);
  ReplaceTexture(s_skinRtShader, right);
  ReplaceTexture(s_shoeShader, s_playerSkins[TexShoe]);
  // The head's material keeps its own texture until the faces are loaded.
  if (skinSwitch(TexFace) && skinSwitch(TexFace)->filledCount() > 0) ReplaceTexture(s_headShader, s_playerSkins[TexFace]);
}

void PlayerViewer::InitSkinsCache() {
  // Does nothing until the data is loaded, and builds the unit only once.
  if (!s_dataloaded || s_playerTexCache) return;
  s_playerTexCache = new IeCacheUnit;
  // The unit's set in the order the masks' bits count: shorts, jersey, numbers, letters, skin
  // tone, shoes, face, then the two tattoo switches when they hold anything.
  for (int i : {TexShorts, TexJerseyBitmap, TexNumbers, TexLetters, TexSkinTone, TexShoe, TexFace, TexTattooLeft,
                TexTattooRight}) {
    IeTextureSwitch *sw = skinSwitch(i);
    // An empty switch is left out and those after it move up a place. With no letters, skin tone
    // becomes the fourth entry instead of the fifth. The switches therefore have to be filled
    // before this runs.
    if (!sw || sw->filledCount() == 0) continue;
    s_playerTexCache->addTexture(sw);
  }
  s_playerTexCache->reserve(24, 8, true);
  static const struct {
    int sw;
    int16_t threshold;
  } kThresholds[] = {{TexShorts, 5}, {TexJerseyBitmap, 5}, {TexSkinTone, 18}, {TexTattooLeft, 12},
                     {TexTattooRight, 12}, {TexShoe, 18}, {TexFace, 11}};
  for (const auto &t : kThresholds)
    if (IeTextureSwitch *sw = skinSwitch(t.sw)) sw->setMipZeroThreshold(t.threshold);
  IeTextureSwitch *jersey = skinSwitch(TexJerseyBitmap);
  // Jerseys 256 wide get other settings. This has to follow the loop above, which would otherwise
  // put the thresholds back: shorts go from 5 to 12 and the jersey from 5 to 8.
  if (jersey && jersey->bitmap() && jersey->bitmap()->width() == 256) {
    // ReplaceSkins fills this entry, so the decal texture gets the bias only if that has run
    // before.
    if (s_playerSkins[TexJersey]) s_playerSkins[TexJersey]->setLODBias(-16);
    if (IeTextureSwitch *shorts = skinSwitch(TexShorts)) {
      shorts->setLODBias(-16);
      shorts->setMipZeroThreshold(12);
    }
    jersey->setMipZeroThreshold(8);
  }
}
