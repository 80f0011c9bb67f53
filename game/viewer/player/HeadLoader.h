#pragma once
// Every player's own head. One loader per team side loads the two shared head models of each
// player's body type, deforms them into his face with his blend-shape weights, places his eyes and
// face pivots, gives both his face image and hangs his hair, goggles or face mask and headband under
// them. The head records and faces of a club come in one block of the head files; players from other
// clubs and created players are fitted into the block's free slots.

#include <cstdint>

#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class CreateFace;
class FileBuf;
class FilePath;
class IeAnimation;
class IeBitmap;
class IeMesh;
class IeShader;
class IeTransform;
struct CreatedPlayerPhysical;
struct GamePlayerData;

// How many consecutive heads each club of the league owns (by club id), and each player id's head.
extern const int32_t s_rosterSize[29];
extern const int16_t s_headindex[419];
constexpr int kHeadRecords = 419;
// The first head of a club (0 for club 0 or a negative club).
int TeamDataIndex(int club);
// The club whose block holds the head; 29 when none does.
int OriginalTeam(int head);

// A record of HEADS.DAT (and of the created players' generic heads).
struct HeadData {
    int8_t m_pivotSet;  // created-player records: 1 selects the second pivot set
    uint8_t m_unused0[51];
    int32_t m_hairOffset;    // in HAIR.DAT
    int32_t m_hairHiSize;    // 0 or less: bald
    int32_t m_hairGameSize;  // 0: no game-detail hair
    float m_weights[36];
    uint8_t m_unused1[24];
    Vec2 m_hiUVs[570];
    Vec2 m_gameUVs[314];
    Vec3 m_pivots[19];

    // Any of the first ten coordinates of either set set: the models take the record's coordinates.
    bool HasUVs() const;
};
static_assert(sizeof(HeadData) == 7532, "a head record is 7,532 bytes");

// The deltas of a delta file (mouth, teeth, accessories, created-player hair), checked against its
// buffer: null sets when the file is too short for what its header says.
struct HDVHeader {
    int16_t count;
    int16_t vertices;
    int8_t weight[60];
};
static_assert(sizeof(HDVHeader) == 64);

// One player's head: the three levels the player viewer hangs under the body's "HeadLOD" switch.
struct HeadGfx {
    IeTransform *high = nullptr;    // with mouth, teeth, eyes and face pivots
    IeTransform *game = nullptr;
    IeTransform *holder = nullptr;  // hair and accessories; child slot 0 is the body's low head
    IeBitmap *face = nullptr;       // one reference held
};

class HeadLoader {
public:
    explicit HeadLoader(int side) : m_side(side) {}

    HeadGfx *GetPlayerHead(int slot) { return slot >= 0 && slot < 15 ? &m_heads[slot] : nullptr; }

    static void LoadHeadModels(const FilePath &models, const FilePath &hair, const FilePath &addons);
    static void UnloadHeadModels();
    static bool HeadDataLoaded() { return s_headModelsFile != nullptr; }

    void LoadTeamHeads(const FilePath &records, const FilePath &faces, const FilePath &createdFaces);
    IeShader *LoadHead(int slot, const GamePlayerData *player, const HeadData *head, IeBitmap *face);
    void BlendHeadMeshes(int slot, const GamePlayerData *player, IeTransform *high, IeTransform *game,
                         const HeadData *head, IeShader *&highShader, IeShader *&gameShader);

    void BlendHead(IeMesh *mesh, const Vec3 *deltas, const float *weights);
    void BlendClusteredHead(IeMesh *rigid, IeMesh *deformable, const Vec3 *deltas, const float *weights,
                            const int16_t *map, int mapEntries);
    void BlendClusteredHead(IeMesh *first, IeMesh *second, const HDVHeader *deltas, int bytes, const float *weights,
                            const int16_t *map, int mapEntries);
    void BlendHeadAccessory(IeMesh *mesh, const HDVHeader *deltas, int bytes, const float *weights);
    static void CopyVertexArray(IeMesh *mesh, Vec3 *&copy);
    static void RestoreVertexArray(IeMesh *mesh, Vec3 *&copy);
    static void SetPivots(IeTransform *high, const Vec3 *pivots);
    static void MovePivot(IeTransform *head, const char *name, const Vec3 &point);
    static void RemoveHeadJoint(IeTransform *head);

    // Hair and accessories: meshes tagged by one of the constant strings below, one per tag under
    // each head transform; a detached one stays as an invisible instance.
    static IeMesh *AttachAccessoryLOD(IeTransform *head, IeMesh *mesh, const char *tag);
    static IeMesh *DetachAccessoryLOD(IeTransform *head, const char *tag);
    static IeMesh *FindAccessory(IeTransform *head, const char *tag);
    void AttachAccessory(int slot, const char *tag, IeMesh *mesh);
    void DetachAccessory(int slot, const char *tag);
    // One HAIR.DAT record from the file's cursor, its groups on the material; null when it is not a
    // sound mesh record.
    static IeMesh *ReadMeshRecord(FileBuf *file, int offset, IeShader *material);
    void LoadHair(int slot, const HeadData *head, IeShader *material);
    void LoadGoggles(int slot, const GamePlayerData *player, const HeadData *head);
    void LoadHeadBand(int slot, const GamePlayerData *player, const HeadData *head);

    // Created players.
    static void LoadCPHeadData(const FilePath &hairImages, const FilePath &facialHair, const FilePath &records,
                               const FilePath &hairModels, const FilePath &pivots);
    static void UnloadCPHeadData();
    static bool CPHeadDataLoaded() { return s_cpHeadsDataFile != nullptr; }
    void GetCPHeadData(int skinTone, int guard, HeadData *out);
    void BuildCPHeadData(int slot, const GamePlayerData *player, HeadData *out);
    // A created player's face through the face painter, from the skin images of that file; null
    // without the painter or a readable skin tone.
    IeBitmap *PaintCPFace(int slot, const GamePlayerData *player, const FilePath &skinImages);
    void BlendPivots(const Vec3 *pivots, int set, const float *weights, Vec3 *out);
    void LoadCPHair(int slot, const GamePlayerData *player, const CreatedPlayerPhysical *physical,
                    const HeadData *head, IeShader *material);
    void LoadQVTMTeamHeads(const FilePath &createdFaces);

    static const char *const kHairTag;
    static const char *const kGogglesTag;
    static const char *const kHeadBandTag;
    static const int32_t s_cpHighWeightIndices[12];

    static FileBuf *s_headModelsFile, *s_hairModelsFile, *s_headAddonsFile;
    static FileBuf *s_cpHeadsDataFile, *s_cpHairModelsFile, *s_cpHairFile, *s_cpFacialHairFile, *s_cpPivotsFile;
    static FileBuf *s_cpHeadTexturesFile;  // never opened
    static CreateFace *s_createFace;
    static uint32_t s_reblends;
    static int32_t s_frontend;
    static IeAnimation *s_facialGestures;

    int32_t m_side;
    int32_t m_currentSlot = 0;
    HeadGfx m_heads[15];

private:
    void LoadAccessory(int slot, const GamePlayerData *player, const HeadData *head, const char *base,
                       const char *node, const char *tag);
    bool Reblend() const { return (s_reblends >> m_currentSlot & 1) != 0; }
    void Rebuild(IeMesh *mesh, Vec3 *&saved);
};
