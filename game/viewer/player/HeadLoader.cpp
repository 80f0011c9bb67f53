/*
 * Builds the heads of one side's players and stores them in m_heads by roster slot. LoadTeamHeads
 * gathers a record of blend weights, pivots and UVs and a face image for each player, reading them
 * from the disc files or, for created players, making them from sliders and CreateFace. LoadHead
 * then loads a high and a game model, bends their meshes by the weighted shape deltas and returns
 * the face material. Hair, goggles and head band come after it, because they hang on the
 * transforms it made. The package files are static, shared by both sides, and have to be open
 * before a team is loaded.
 */
#include "game/viewer/player/HeadLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/viewer/player/CreateFace.h"
#include "game/viewer/player/PlayerViewer.h"
#include "libraries/graphics/Animation.h"
#include "libraries/graphics/AnimFile.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "libraries/utilities/package.h"

// The club blocks and player heads, written by the disc tool from the layout of the head files.
#include "head_tables.inc"

namespace {

constexpr int kGameVertices = 314;
constexpr int kHiMasters = 570;
constexpr int kShapes = 36;
constexpr size_t kGameDeltaBlock = size_t(kShapes) * kGameVertices * sizeof(Vec3);  // 135,648
constexpr size_t kHiDeltaBlock = size_t(kShapes) * kHiMasters * sizeof(Vec3);      // 246,240
constexpr size_t kRecordBytes = sizeof(HeadData);
constexpr unsigned kFaceSlotBytes = 88096;
constexpr int kMaxRoster = 12;
// Each set is (19 + 12 x 19) vectors of 12 bytes, which is 2,964; BlendPivots copies a whole set
// at once and relies on this.
constexpr size_t kPivotSetBytes = 2964;  // 19 base pivots, then 12 blocks of 19 deltas

// The bytes of the player record after the look that the heads read.
enum HeadBytes { HeadBandByte = 24, GogglesByte = 25, HairStyleByte = 26, SkinToneByte = 21 };

// Either club an all-star team: the faces are read one level down.
bool allStarGame() {
    return overlay && (overlay->m_teamId[0] == 29 || overlay->m_teamId[0] == 30 || overlay->m_teamId[1] == 29 ||
                       overlay->m_teamId[1] == 30);
}

// The limit of 78 also appears in LoadHead and BuildCPHeadData. They have to agree, or a head
// would be searched for meshes named for the other build. A null player counts as the big build.
const char *prefixOf(const GamePlayerData *player) { return player && player->m_height < 78 ? "PG" : "PF"; }

Package *packageOf(FileBuf *file) { return file && file->Opened() ? reinterpret_cast<Package *>(file->m_data) : nullptr; }

// A member's bytes, or none.
struct Member {
    // Points into the package's buffer and owns nothing, so it is valid until that file is closed.
    // The size is 0 whenever the data is null, which makes the later size checks fail by
    // themselves.
    const char *data = nullptr;
    unsigned size = 0;
};
Member memberAt(FileBuf *file, int index) {
    Member m;
    char *data = nullptr;
    if (Package *p = packageOf(file)) p->GetFile(index, data, m.size);
    m.data = data;
    if (!m.data) m.size = 0;
    return m;
}
Member memberNamed(FileBuf *file, const std::string &name) {
    Member m;
    char *data = nullptr;
    if (Package *p = packageOf(file)) p->GetFile(name.c_str(), data, m.size);
    m.data = data;
    if (!m.data) m.size = 0;
    return m;
}

IeMesh *meshUnder(IeTransform *head, const std::string &name) {
    return head ? dynamic_cast<IeMesh *>(head->findNode(name)) : nullptr;
}

// A model from a package member into a new transform, keeping its vertex arrays; the textures it
// names come from the package.
IeTransform *loadModel(FileBuf *file, const FilePath &path, IeModel &loader) {
    // The package for textures is a global setting, so the previous one is put back on success and
    // on failure alike. The caller owns the returned transform.
    const Package *before = IeGstFile::s_package;
    IeGstFile::setGstPack(packageOf(file));
    auto *root = new IeTransform;
    loader.setPath(path);
    const bool ok = loader.load(root, true);
    IeGstFile::setGstPack(before);
    if (!ok) {
        delete root;
        return nullptr;
    }
    return root;
}

// The deltas of a delta file, checked against its size: count sets of n vertices.
const Vec3 *hdvSets(const HDVHeader *h, int bytes, int &count, int &n) {
    // Count and size are zeroed first, so a caller whose file is refused loops over no sets. The
    // byte check covers the header and the sets together: 2 sets of 100 vertices need 2,400 bytes
    // after the header.
    count = n = 0;
    if (!h || bytes < int(sizeof(HDVHeader))) return nullptr;
    if (h->count < 0 || h->count > 60 || h->vertices < 0) return nullptr;
    if (size_t(bytes) < sizeof(HDVHeader) + size_t(h->count) * size_t(h->vertices) * sizeof(Vec3)) return nullptr;
    count = h->count, n = h->vertices;
    return reinterpret_cast<const Vec3 *>(reinterpret_cast<const char *>(h) + sizeof(HDVHeader));
}

// Weight index of a delta set, or -1 outside the 36 shapes.
int weightOf(const HDVHeader *h, int set) {
    const int w = h->weight[set];
    return w >= 0 && w < kShapes ? w : -1;
}

}  // namespace

// The tags are compared by address, not by their letters, so callers have to pass these constants
// and not an equal literal.
const char *const HeadLoader::kHairTag = "HR";
const char *const HeadLoader::kGogglesTag = "HG";
const char *const HeadLoader::kHeadBandTag = "HB";
// Maps the twelve face sliders to the shape weights they drive: slider 0 is weight 1, slider 11 is
// weight 29. The delta blocks of the pivot file follow the same order, so a change here affects
// both.
const int32_t HeadLoader::s_cpHighWeightIndices[12] = {1, 4, 7, 10, 14, 17, 18, 20, 25, 26, 28, 29};

FileBuf *HeadLoader::s_headModelsFile = nullptr;
FileBuf *HeadLoader::s_hairModelsFile = nullptr;
FileBuf *HeadLoader::s_headAddonsFile = nullptr;
FileBuf *HeadLoader::s_cpHeadsDataFile = nullptr;
FileBuf *HeadLoader::s_cpHairModelsFile = nullptr;
FileBuf *HeadLoader::s_cpHairFile = nullptr;
FileBuf *HeadLoader::s_cpFacialHairFile = nullptr;
FileBuf *HeadLoader::s_cpPivotsFile = nullptr;
FileBuf *HeadLoader::s_cpHeadTexturesFile = nullptr;
CreateFace *HeadLoader::s_createFace = nullptr;
uint32_t HeadLoader::s_reblends = 0;
int32_t HeadLoader::s_frontend = 0;
IeAnimation *HeadLoader::s_facialGestures = nullptr;

int TeamDataIndex(int club) {
    // Adds up the roster sizes of the clubs before this one: with rosters of 13 and 12, club 2
    // would start at 25. Clubs from 29 up give the total, which serves as the end of the last
    // club's range.
    int first = 0;
    for (int c = 0; c < club && c < 29; ++c) first += s_rosterSize[c];
    return first;
}

int OriginalTeam(int head) {
    // Finds the club whose range of heads contains this one; 29 means that no club does, as for a
    // negative head.
    for (int c = 0; c < 29; ++c)
        if (head >= TeamDataIndex(c) && head < TeamDataIndex(c + 1)) return c;
    return 29;
}

bool HeadData::HasUVs() const {
    // Looks at the first ten UVs of both sets. If those are zero the record counts as having none,
    // and the models keep their own.
    for (int i = 0; i < 10; ++i)
        if (m_hiUVs[i].x != 0.0f || m_hiUVs[i].y != 0.0f || m_gameUVs[i].x != 0.0f || m_gameUVs[i].y != 0.0f)
            return true;
    return false;
}

// ---- The files ----

namespace {
FileBuf *openWhole(const FilePath &path) {
    // Null stands for a file that cannot be read, and most users of these pointers test for it.
    // closeFile accepts null too.
    auto *file = new FileBuf(path);
    if (file->Opened()) return file;
    delete file;
    return nullptr;
}
void closeFile(FileBuf *&file) {
    delete file;
    file = nullptr;
}
}  // namespace

void HeadLoader::LoadHeadModels(const FilePath &models, const FilePath &hair, const FilePath &addons) {
    // The pointers are overwritten here, so UnloadHeadModels has to run between two loads.
    s_headModelsFile = openWhole(models);
    s_hairModelsFile = openWhole(hair);
    s_headAddonsFile = openWhole(addons);
    if (!s_headModelsFile) std::printf("HeadLoader: the head models cannot be read\n");
}

void HeadLoader::UnloadHeadModels() {
    closeFile(s_headAddonsFile);
    closeFile(s_hairModelsFile);
    closeFile(s_headModelsFile);
}

// ---- A side's heads ----

void HeadLoader::LoadTeamHeads(const FilePath &records, const FilePath &faces, const FilePath &createdFaces) {
    if (!HeadDataLoaded() || !overlay || m_side < 0 || m_side > 1) return;
    const int team = overlay->m_teamId[m_side];
    const TeamRecord &info = overlay->m_teamInfo[m_side];
    const int count = info.m_rosterCount >= kMaxRoster ? kMaxRoster : (info.m_rosterCount > 0 ? info.m_rosterCount : 0);
    // Teams from 31 up are handled as made of created players throughout, and need no block of
    // records from the disc.
    if (team >= 31) {
        LoadQVTMTeamHeads(createdFaces);
        return;
    }
    const bool reduced = !s_frontend && allStarGame();

    // The club's block of records and faces, one range read each; an all-star team starts empty.
    int slots = 15, first = 0;
    uint32_t freeMask;
    if (team >= 0 && team < 29) {
        slots = s_rosterSize[team];
        first = TeamDataIndex(team);
        // A set bit marks a free slot: a roster of 13 gives 0x1FFF. A slot is a place in the two
        // buffers, not a roster slot.
        freeMask = (1u << slots) - 1;
    } else {
        // An all-star team has no block of its own, so as many slots are free as there are players
        // to fill them.
        freeMask = (1u << count) - 1;
    }
    std::vector<char> recordBuf(size_t(slots) * kRecordBytes, 0), faceBuf(size_t(slots) * kFaceSlotBytes, 0);
    // A range that cannot be opened leaves the bytes as they were, which for a fresh buffer means
    // a zero record: no weights and no UVs.
    auto readRange = [](const FilePath &path, unsigned offset, char *into, unsigned length) {
        FileBuf range(path, offset, length);
        if (range.Opened()) range.Read(into, int(length));
    };
    if (team >= 0 && team < 29) {
        readRange(records, unsigned(first * kRecordBytes), recordBuf.data(), unsigned(recordBuf.size()));
        readRange(faces, unsigned(first) * kFaceSlotBytes, faceBuf.data(), unsigned(faceBuf.size()));
    }
    // The line-up holds roster slots. An entry outside the roster gives null, and all three passes
    // skip it.
    auto playerAt = [&](int i, int &rosterSlot) -> const GamePlayerData * {
        rosterSlot = info.m_lineup[i];
        if (rosterSlot < 0 || rosterSlot >= kRosterSize) return nullptr;
        return &overlay->m_playerInfo[m_side][rosterSlot];
    };
    // A head of the table (player ids below 419 that are not created players); ids outside the
    // table have none.
    auto headOf = [](const GamePlayerData *p) {
        return !IsCreatedPlayer(p->m_playerId) && p->m_playerId < kHeadRecords ? int(s_headindex[p->m_playerId]) : -1;
    };
    auto ownPlayer = [&](const GamePlayerData *p) {
        const int h = headOf(p);
        return h >= 0 && OriginalTeam(h) == team;
    };
    // Hands out the lowest free slot and clears its bit; -1 when none is left, in which case the
    // player gets no head.
    auto takeSlot = [&](uint32_t &mask) {
        for (int s = 0; s < slots; ++s)
            if (mask >> s & 1) {
                mask &= ~(1u << s);
                return s;
            }
        return -1;
    };

    // First pass: the club's own players keep their own slots.
    bool allOwn = true;
    for (int i = 0; i < count; ++i) {
        int r;
        const GamePlayerData *p = playerAt(i, r);
        if (!p) continue;
        // A player still with his club finds his record where the block read put it: if the club
        // starts at head 25, head 28 is slot 3.
        if (ownPlayer(p))
            freeMask &= ~(1u << (headOf(p) - first));
        else
            allOwn = false;
    }
    const uint32_t afterOwn = freeMask;
    // Second pass: the others take the free slots in line-up order.
    if (!allOwn) {
        // Works on a copy, because the third pass has to start from the same mask.
        uint32_t mask = afterOwn;
        for (int i = 0; i < count; ++i) {
            int r;
            const GamePlayerData *p = playerAt(i, r);
            if (!p || ownPlayer(p)) continue;
            const int s = takeSlot(mask);
            if (s < 0) continue;
            char *rec = &recordBuf[size_t(s) * kRecordBytes];
            if (IsCreatedPlayer(p->m_playerId)) {
                BuildCPHeadData(r, p, reinterpret_cast<HeadData *>(rec));
            } else if (const int h = headOf(p); h >= 0) {
                readRange(records, unsigned(h * kRecordBytes), rec, unsigned(kRecordBytes));
                readRange(faces, unsigned(h) * kFaceSlotBytes, &faceBuf[size_t(s) * kFaceSlotBytes], kFaceSlotBytes);
            }
        }
    }
    // Third pass: the heads themselves.
    uint32_t mask = afterOwn;
    // Starts again from the mask after the first pass and walks the line-up in the same order, so
    // takeSlot gives each player the slot the second pass filled for him. A change to the order,
    // or to which players are skipped, has to be made in both passes.
    for (int i = 0; i < count; ++i) {
        int r;
        const GamePlayerData *p = playerAt(i, r);
        if (!p) continue;
        const int s = ownPlayer(p) ? headOf(p) - first : takeSlot(mask);
        if (s < 0 || s >= slots) continue;
        HeadData head;
        std::memcpy(&head, &recordBuf[size_t(s) * kRecordBytes], kRecordBytes);
        IeBitmap *face = nullptr;
        if (IsCreatedPlayer(p->m_playerId)) {
            face = PaintCPFace(r, p, createdFaces);
        } else {
            face = new IeBitmap;
            FileBuf image(&faceBuf[size_t(s) * kFaceSlotBytes], kFaceSlotBytes);
            // A face that does not decode is not fatal: the head is still built, and the face
            // texture's slot is left as it was.
            if (!(reduced ? IeGstFile::loadBitmapReduced(&image, face, 1) : IeGstFile::loadBitmap(&image, face))) {
                delete face;
                face = nullptr;
            }
        }
        // This is the loader's own reference, kept with the head in m_heads. Neither a new bitmap
        // nor the result of PaintCPFace has been counted for it yet.
        if (face) face->incRefCount();
        IeShader *material = LoadHead(r, p, &head, face);
        // The material returned by LoadHead is passed on, so that the hair is drawn with the same
        // shader as the high head.
        if (p->m_playerId >= 435)
            LoadCPHair(r, p, GetCreatedPhysical(r, m_side), &head, material);
        else
            LoadHair(r, &head, material);
        LoadGoggles(r, p, &head);
        LoadHeadBand(r, p, &head);
    }
}

// Loads both models, blends them to the record and stores them under the roster slot. The result
// is the high head's material, or null when the slot or package is unusable or the meshes were not
// found.
IeShader *HeadLoader::LoadHead(int slot, const GamePlayerData *player, const HeadData *head, IeBitmap *face) {
    if (slot < 0 || slot >= 15) return nullptr;
    m_currentSlot = slot;
    const bool guard = player && player->m_height < 78;
    Package *package = packageOf(s_headModelsFile);
    if (!package) return nullptr;
    IeModel loader;
    IeTransform *game = loadModel(s_headModelsFile, FilePath(package, guard ? 1 : 0), loader);
    IeTransform *high = loadModel(s_headModelsFile, FilePath(package, guard ? 4 : 3), loader);
    auto *holder = new IeTransform;
    holder->setChildAt(0, new IeNodeSet);  // the body's low head goes here; hair and accessories after it
    // Empty transforms stand in for models that failed to load, so the code that follows and the
    // accessories have something to hang on.
    if (!game) game = new IeTransform;
    if (!high) high = new IeTransform;
    // The gestures are loaded once, against the first high head built, and then kept in a static.
    // A failed load leaves null, so the next head tries again.
    if (!s_facialGestures) {
        IeAnimFile gestures(FilePath(package, 13));
        if (!gestures.load(high, s_facialGestures)) s_facialGestures = nullptr;
    }
    IeShader *highShader = nullptr, *gameShader = nullptr;
    BlendHeadMeshes(slot, player, high, game, head, highShader, gameShader);
    // The blend does not touch the eyes, so it does not build their vertex buffers either; that is
    // done here, and their arrays need not be kept.
    for (const char *eye : {"LeftEyeShape", "RightEyeShape"})
        if (IeMesh *m = meshUnder(high, eye)) {
            m->setKeepArrays(false);
            m->buildVertexBuffer();
        }
    RemoveHeadJoint(high);
    RemoveHeadJoint(game);
    if (auto *faces = dynamic_cast<IeTextureSwitch *>(PlayerViewer::s_playerSkins[PlayerViewer::TexFace])) {
        // The shared texture switch gives each side twelve entries: slot 3 of side 1 is entry 15.
        // The shaders take the switch, not the face bitmap itself.
        const int at = m_side * 12 + slot;
        if (face && faces->slot(at) != face) faces->attachBitmapAt(face, at);
        for (IeShader *s : {highShader, gameShader})
            if (s) {
                s->setTexture(faces);
                s->setAmbientColor(ColorRGB(0.5f, 0.5f, 0.5f));
                s->setDiffuseColor(ColorRGB(0.55f, 0.55f, 0.55f));
            }
    }
    HeadGfx &g = m_heads[slot];
    g.high = high, g.game = game, g.holder = holder, g.face = face;
    return highShader;
}

// Applies a record to the whole head: UVs and shape of the game mesh, then the high head's skin,
// mouth and teeth, then the pivots. A missing game mesh or high head mesh ends it early, and the
// shaders then stay null.
void HeadLoader::BlendHeadMeshes(int slot, const GamePlayerData *player, IeTransform *high, IeTransform *game,
                                 const HeadData *head, IeShader *&highShader, IeShader *&gameShader) {
    m_currentSlot = slot;
    const std::string P = prefixOf(player);
    const bool guard = P == "PG";
    const Member gameDeltas = memberAt(s_headModelsFile, 2), hiDeltas = memberAt(s_headModelsFile, 5);
    const Member mouth = memberAt(s_headModelsFile, guard ? 7 : 6), teeth = memberAt(s_headModelsFile, guard ? 9 : 8);
    const Member map = memberAt(s_headModelsFile, 10), mouthMap = memberAt(s_headModelsFile, 11),
                 teethMap = memberAt(s_headModelsFile, 12);
    const float *w = head->m_weights;
    // A delta member holds two blocks, big players first and guards second. A member too short for
    // the block gives null, and the mesh then keeps its base shape.
    auto deltasAt = [](const Member &m, size_t block, size_t at) -> const Vec3 * {
        return m.data && m.size >= at + block ? reinterpret_cast<const Vec3 *>(m.data + at) : nullptr;
    };
    const bool uvs = head->HasUVs();

    IeMesh *gameMesh = meshUnder(game, P + "GameRezPolyHeadShape");
    if (!gameMesh) return;
    // UVs are replaced only when the mesh has one per vertex. This comes before the blend, because
    // the blend ends by building the vertex buffer.
    if (uvs && int(gameMesh->uvs().size()) == gameMesh->vertexCount())
        for (int k = 0; k < gameMesh->vertexCount() && k < kGameVertices; ++k) gameMesh->uvs()[size_t(k)] = head->m_gameUVs[k];
    BlendHead(gameMesh, deltasAt(gameDeltas, kGameDeltaBlock, guard ? kGameDeltaBlock : 0), w);

    IeMesh *rigid = meshUnder(high, P + "HiRezPolyHeadShapeRigid");
    IeMesh *defrm = meshUnder(high, P + "HiRezPolyHeadShapeDefrm");
    if (!rigid || !defrm) return;
    const auto *masters = reinterpret_cast<const int16_t *>(map.data);
    const int mapEntries = int(map.size / 2);
    if (uvs) {
        const int R = rigid->vertexCount();
        for (IeMesh *m : {rigid, defrm}) {
            if (int(m->uvs().size()) != m->vertexCount()) continue;
            // The map lists the rigid mesh's vertices first and the deformable ones after them:
            // with 300 rigid vertices, deformable vertex 5 would be entry 305. Several vertices
            // may name the same master, which is why the record stores UVs by master.
            const int base = m == rigid ? 0 : R;
            for (int k = 0; k < m->vertexCount() && base + k < mapEntries; ++k) {
                const int v = masters[base + k];
                if (v >= 0 && v < kHiMasters) m->uvs()[size_t(k)] = head->m_hiUVs[v];
            }
        }
    }
    BlendClusteredHead(rigid, defrm, deltasAt(hiDeltas, kHiDeltaBlock, guard ? kHiDeltaBlock : 0), w, masters, mapEntries);
    BlendClusteredHead(meshUnder(high, P + "HiRezMouthShapeRigid"), meshUnder(high, P + "HiRezMouthShapeDefrm"),
                       reinterpret_cast<const HDVHeader *>(mouth.data), int(mouth.size), w,
                       reinterpret_cast<const int16_t *>(mouthMap.data), int(mouthMap.size / 2));
    BlendClusteredHead(meshUnder(high, P + "HiRezTopTeethShape"), meshUnder(high, P + "HiRezBottomTeethShapeDefrm"),
                       reinterpret_cast<const HDVHeader *>(teeth.data), int(teeth.size), w,
                       reinterpret_cast<const int16_t *>(teethMap.data), int(teethMap.size / 2));
    // A normal record carries finished pivots. A created face depends on its sliders, so its
    // pivots are blended from the pivot file with the same weights as the mesh.
    if (player && IsCreatedPlayer(player->m_playerId)) {
        Vec3 pivots[19];
        BlendPivots(head->m_pivots, head->m_pivotSet == 1 ? 1 : 0, w, pivots);
        SetPivots(high, pivots);
    } else {
        SetPivots(high, head->m_pivots);
    }
    if (IePolyGroup *g = rigid->polyGroup(0)) highShader = g->material();
    if (IePolyGroup *g = gameMesh->polyGroup(0)) gameShader = g->material();
}

// ---- Blending ----

void HeadLoader::Rebuild(IeMesh *mesh, Vec3 *&saved) {
    // With Reblend() on, the arrays are kept and the unblended positions are put back once the
    // buffer is built. The next blend then starts from the base shape instead of adding its deltas
    // to the last face. Bounds and buffer have to be made before the restore, since they need the
    // blended positions.
    mesh->setKeepArrays(Reblend());
    mesh->computeModelBounds();  // the bounds follow the blended face
    mesh->buildVertexBuffer();
    if (saved) RestoreVertexArray(mesh, saved);
}

// Adds every weighted shape to the base positions. The deltas are stored shape after shape, 314
// vectors each, so vertex 10 of shape 2 is vector 638. Null deltas still reach Rebuild, which
// gives the mesh its vertex buffer.
void HeadLoader::BlendHead(IeMesh *mesh, const Vec3 *deltas, const float *weights) {
    if (!mesh) return;
    Vec3 *saved = nullptr;
    if (Reblend()) CopyVertexArray(mesh, saved);
    std::vector<Vec3> &p = mesh->positions();
    // The deltas cover the game head's 314 vertices; a mesh of another size takes what it has.
    const int V = int(p.size()) < kGameVertices ? int(p.size()) : kGameVertices;
    if (deltas)
        for (int s = 0; s < kShapes; ++s)
            if (weights[s] != 0.0f)
                for (int v = 0; v < V; ++v) p[size_t(v)] += deltas[s * kGameVertices + v] * weights[s];
    Rebuild(mesh, saved);
}

// Both meshes take their deltas through the map to the 570 master vertices. Vertices of the two
// that share a master are moved by the same amount, so the seam between them stays closed. Entries
// outside the masters leave their vertex in place.
void HeadLoader::BlendClusteredHead(IeMesh *rigid, IeMesh *deformable, const Vec3 *deltas, const float *weights,
                                    const int16_t *map, int mapEntries) {
    if (!rigid || !deformable) return;
    Vec3 *saved[2] = {};
    if (Reblend()) CopyVertexArray(rigid, saved[0]), CopyVertexArray(deformable, saved[1]);
    const int R = int(rigid->positions().size());
    if (deltas && map)
        for (int s = 0; s < kShapes; ++s) {
            if (weights[s] == 0.0f) continue;
            for (IeMesh *m : {rigid, deformable}) {
                std::vector<Vec3> &p = m->positions();
                const int base = m == rigid ? 0 : R;
                for (int k = 0; k < int(p.size()) && base + k < mapEntries; ++k) {
                    const int v = map[base + k];
                    if (v >= 0 && v < kHiMasters) p[size_t(k)] += deltas[s * kHiMasters + v] * weights[s];
                }
            }
        }
    Rebuild(rigid, saved[0]);
    Rebuild(deformable, saved[1]);
}

// The file variant for mouth and teeth stores only some shapes, and each set names the weight it
// belongs to. The map counts through the first mesh and then the second, so the order of the two
// arguments matters.
void HeadLoader::BlendClusteredHead(IeMesh *first, IeMesh *second, const HDVHeader *file, int bytes,
                                    const float *weights, const int16_t *map, int mapEntries) {
    if (!first || !second) return;
    int count, n;
    const Vec3 *sets = hdvSets(file, bytes, count, n);
    Vec3 *saved[2] = {};
    if (Reblend()) CopyVertexArray(first, saved[0]), CopyVertexArray(second, saved[1]);
    const int F = int(first->positions().size());
    for (int j = 0; sets && map && j < count; ++j) {
        const int wi = weightOf(file, j);
        if (wi < 0 || weights[wi] == 0.0f) continue;
        // Sets lie end to end, n vectors each, so set 2 of a file with 100 vertices starts at
        // vector 200.
        const Vec3 *set = sets + size_t(j) * size_t(n);
        for (IeMesh *m : {first, second}) {
            std::vector<Vec3> &p = m->positions();
            const int base = m == first ? 0 : F;
            for (int k = 0; k < int(p.size()) && base + k < mapEntries; ++k) {
                const int v = map[base + k];
                if (v >= 0 && v < n) p[size_t(k)] += set[v] * weights[wi];
            }
        }
    }
    Rebuild(first, saved[0]);
    Rebuild(second, saved[1]);
}

// Accessories have no master map. Rebuild runs even when the file is missing or does not fit, so
// the mesh can be drawn in its base shape.
void HeadLoader::BlendHeadAccessory(IeMesh *mesh, const HDVHeader *file, int bytes, const float *weights) {
    if (!mesh) return;
    int count, n;
    const Vec3 *sets = hdvSets(file, bytes, count, n);
    Vec3 *saved = nullptr;
    if (Reblend()) CopyVertexArray(mesh, saved);
    std::vector<Vec3> &p = mesh->positions();
    // Vertex k takes delta k; a file for another vertex count is left unused.
    if (sets && n == int(p.size()))
        for (int j = 0; j < count; ++j) {
            const int wi = weightOf(file, j);
            if (wi < 0 || weights[wi] == 0.0f) continue;
            for (int k = 0; k < n; ++k) p[size_t(k)] += sets[size_t(j) * size_t(n) + size_t(k)] * weights[wi];
        }
    Rebuild(mesh, saved);
}

void HeadLoader::CopyVertexArray(IeMesh *mesh, Vec3 *&copy) {
    const std::vector<Vec3> &p = mesh->positions();
    // At least one element is allocated, so the pointer is not null even for an empty mesh;
    // Rebuild takes a non-null copy as the sign to restore.
    copy = new Vec3[p.size() ? p.size() : 1];
    for (size_t i = 0; i < p.size(); ++i) copy[i] = p[i];
}

// The mesh has to have as many vertices as when it was copied. The copy is freed here and its
// pointer cleared, so it serves once.
void HeadLoader::RestoreVertexArray(IeMesh *mesh, Vec3 *&copy) {
    std::vector<Vec3> &p = mesh->positions();
    for (size_t i = 0; i < p.size(); ++i) p[i] = copy[i];
    delete[] copy;
    copy = nullptr;
}

// Takes the 19 points of a record. Entries 0 and 1 place the eyes, set back by 0.004 in z, and are
// also the pivots of the eyebrows; entries 2 and 3 are not read here. Nodes that the model lacks
// are passed over.
void HeadLoader::SetPivots(IeTransform *high, const Vec3 *p) {
    if (!high) return;
    const char *eyes[2] = {"LeftEye", "RightEye"};
    for (int e = 0; e < 2; ++e)
        if (auto *eye = dynamic_cast<IeTransform *>(high->findNode(eyes[e])))
            eye->setTranslation(p[e] - Vec3(0.0f, 0.0f, 0.004f));
    static const struct {
        const char *name;
        int entry;
    } kPivots[] = {{"LeftEyeBrow", 0},   {"RightEyeBrow", 1},  {"LeftEyeLid1", 4},   {"LeftEyeLid2", 5},
                   {"RightEyeLid1", 6},  {"RightEyeLid2", 7},  {"LeftCheek", 8},     {"RightCheek", 9},
                   {"Jaw", 10},          {"LtMthCrnrTop", 11}, {"LtMthCrnrMid", 12}, {"LtMthCrnrLow", 13},
                   {"RtMthCrnrTop", 14}, {"RtMthCrnrMid", 15}, {"RtMthCrnrLow", 16}, {"UpperLip", 17},
                   {"Nose", 18}};
    for (const auto &pv : kPivots) MovePivot(high, pv.name, p[pv.entry]);
}

void HeadLoader::MovePivot(IeTransform *head, const char *name, const Vec3 &point) {
    auto *pivot = head ? dynamic_cast<IePivotTransform *>(head->findNode(name)) : nullptr;
    if (pivot) pivot->setPivot(point);
}

// Lifts what hangs under BindHead straight into the head's first slots and removes the joint, with
// its parent node if that is left empty. A head without the joint is left alone.
void HeadLoader::RemoveHeadJoint(IeTransform *head) {
    auto *bind = head ? dynamic_cast<IeJoint *>(head->findNode("BindHead")) : nullptr;
    if (!bind) return;
    IeNodeSet *parent = bind->parent();
    int slot = 0;
    for (int i = 0; i < bind->slotCount(); ++i) {
        IeNode *child = bind->childAt(i);
        if (!child) continue;
        // Joints below it are deleted and take no slot, so the nodes that are kept end up side by
        // side from slot 0.
        if (dynamic_cast<IeJoint *>(child)) {
            delete child;
            continue;
        }
        bind->detachChildAt(i);
        // What the slot held (the skeleton node the joint came in) gives way.
        IeNode *old = head->childAt(slot);
        // The joint and its parent are not detached here even when they sit in the slot; they are
        // dealt with after the loop.
        if (old && old != parent && old != bind) head->detachChildAt(slot);
        head->setChildAt(slot++, child);
    }
    if (parent) parent->detachChild(bind);
    if (parent && parent != head && parent->childCount() == 0) {
        if (parent->parent()) parent->parent()->detachChild(parent);
        // The head's slot is cleared before the parent is deleted, so that it does not keep a
        // pointer to a node that is gone.
        if (head->childAt(slot) == parent) head->detachChildAt(slot);
        delete parent;
    }
    delete bind;
}

// ---- Hair and accessories ----

namespace {
// Finds the instance by the address of its tag. Hidden instances are found too, which is what lets
// an accessory be shown again.
IeMeshInstance *taggedInstance(IeTransform *head, const char *tag) {
    if (!head) return nullptr;
    for (int i = 0; i < head->slotCount(); ++i) {
        IeNode *c = head->childAt(i);
        if (c && c->blindData() == tag)
            if (auto *instance = dynamic_cast<IeMeshInstance *>(c)) return instance;
    }
    return nullptr;
}
}  // namespace

// Reuses the tagged instance if the head has one, otherwise adds a new one. The return value is
// the mesh that was displaced, for the caller to free or ignore; it is null when the same mesh is
// put back, so a mesh still in use is not handed over for deletion.
IeMesh *HeadLoader::AttachAccessoryLOD(IeTransform *head, IeMesh *mesh, const char *tag) {
    if (!head || !mesh) return nullptr;
    if (IeMeshInstance *instance = taggedInstance(head, tag)) {
        instance->setVisible(true);
        IeMesh *old = instance->mesh();
        instance->setGeometry(mesh);
        return old != mesh ? old : nullptr;
    }
    IeNode *instance = mesh->clone();
    instance->attachBlindData(const_cast<char *>(tag));
    head->attachChild(instance);
    return nullptr;
}

IeMesh *HeadLoader::DetachAccessoryLOD(IeTransform *head, const char *tag) {
    IeMeshInstance *instance = taggedInstance(head, tag);
    if (!instance) return nullptr;
    // The instance is hidden, not removed, and keeps its mesh, so FindAccessory still finds it and
    // the same item can return without being loaded again.
    instance->setVisible(false);
    return instance->mesh();
}

IeMesh *HeadLoader::FindAccessory(IeTransform *head, const char *tag) {
    IeMeshInstance *instance = taggedInstance(head, tag);
    return instance ? instance->mesh() : nullptr;
}

// High head, game head and holder show one shared mesh. The holder comes last: by then the other
// two no longer point at the old mesh, and it can be deleted.
void HeadLoader::AttachAccessory(int slot, const char *tag, IeMesh *mesh) {
    HeadGfx &g = m_heads[slot];
    AttachAccessoryLOD(g.high, mesh, tag);
    AttachAccessoryLOD(g.game, mesh, tag);
    // The holder decides the mesh's life: one it replaces is done with.
    delete AttachAccessoryLOD(g.holder, mesh, tag);
}

void HeadLoader::DetachAccessory(int slot, const char *tag) {
    HeadGfx &g = m_heads[slot];
    DetachAccessoryLOD(g.high, tag);
    DetachAccessoryLOD(g.game, tag);
    DetachAccessoryLOD(g.holder, tag);
}

// Reads a mesh from the file's current position, so the caller seeks first. The caller owns the
// result; null means that the record was refused. The parts follow each other without offsets, so
// the reads have to keep this order: groups, primitives, indices, positions, normals, UVs,
// colours.
IeMesh *HeadLoader::ReadMeshRecord(FileBuf *file, int, IeShader *material) {
    if (!file || !file->Opened()) return nullptr;
    uint8_t record[72], h[44];
    if (file->Read(record, 72) < 72 || file->Read(h, 44) < 44) return nullptr;
    if (ulGetS16(h) != 1) return nullptr;
    const int groups = ulGetS16(h + 2), primitives = ulGetS16(h + 4);
    const int vertices = ulGetS32(h + 8), faces = ulGetS32(h + 12), indices = ulGetS32(h + 36);
    const int format = ulGetU16(h + 32);
    // Counts the rest of the file cannot hold are refused before anything is made.
    const long left = long(file->m_size) - long(file->Seek(0, FileBuf::SeekCursor) - file->m_data);
    long need = long(groups > 0 ? groups : 0) * 44 + long(primitives) * 8 + long(indices) * 4;
    const long v = vertices;
    // Each format bit adds one array: 100 vertices with format 0x13 need 100 x (12 + 12 + 8) =
    // 3,200 bytes. The sum is what the file must still hold after the two headers.
    need += (format & 1 ? v * 12 : 0) + (format & 2 ? v * 12 : 0) + (format & 0x10 ? v * 8 : 0) + (format & 4 ? v * 16 : 0);
    // A head has a few thousand faces at most: a count past kMaxFaces is damage (and 64 groups of at most
    // that many still sum within an int).
    constexpr int kMaxFaces = 1 << 24;
    if (groups > 64 || primitives < 0 || vertices < 0 || indices < 0 || faces < 0 || faces > kMaxFaces ||
        (indices > 0 && vertices == 0) || need > left)
        return nullptr;
    // One byte more than the 32 copied, so the name ends in a zero even when it fills its field.
    char name[33] = {};
    std::memcpy(name, record + 8, 32);
    auto *mesh = new IeMesh(vertices, format, indices, groups < 1 ? 1 : groups);
    mesh->setName(name);
    // A record without groups gets a single one that takes the record's full face and primitive
    // counts.
    if (groups < 1) {
        mesh->addPolyGroup(new IePolyGroup(material, faces, primitives));
    } else {
        for (int g = 0; g < groups; ++g) {
            uint8_t gh[44];
            file->Read(gh, 44);
            // A group holds part of the record's faces and primitives: a larger count is damage, not a
            // size to reserve or to add up.
            const int groupFaces = std::clamp(int(ulGetS32(gh + 32)), 0, faces);
            const int groupPrimitives = std::clamp(int(ulGetS32(gh + 40)), 0, primitives);
            mesh->addPolyGroup(new IePolyGroup(material, groupFaces, groupPrimitives));
        }
    }
    std::vector<uint8_t> prims(size_t(primitives) * 8);
    if (!prims.empty()) file->Read(prims.data(), int(prims.size()));
    std::vector<int32_t> raw(static_cast<size_t>(indices));
    if (indices) file->Read(raw.data(), indices * 4);
    for (int i = 0; i < indices; ++i) {
        // An index past the vertices is clamped to the last one: a damaged record draws wrong, never
        // outside its arrays.
        const int32_t k = raw[size_t(i)];
        mesh->indices()[size_t(i)] = k >= 0 && k < vertices ? k : (vertices > 0 ? vertices - 1 : 0);
    }
    auto readArray = [&](auto &array, int elementBytes) {
        if (!array.empty()) file->Read(array.data(), vertices * elementBytes);
    };
    if (format & 1) readArray(mesh->positions(), 12);
    if (format & 2) readArray(mesh->normals(), 12);
    if (format & 0x10) readArray(mesh->uvs(), 8);
    if (format & 4) readArray(mesh->colors(), 16);
    for (int i = 0; i < primitives; ++i) {
        const uint8_t *p = &prims[size_t(i) * 8];
        const int first = ulGetS16(p + 4), n = ulGetS16(p + 6);
        // A primitive that reaches outside the index list is left out, and the rest of the mesh is
        // kept. So is one whose group does not exist.
        if (first < 0 || n < 0 || first + n > indices) continue;
        if (IePolyGroup *g = mesh->polyGroup(ulGetS16(p + 2))) g->addPrimitive(PrimitiveType(ulGetS16(p)), first, n, 1);
    }
    mesh->setKeepArrays(false);
    mesh->computeModelBounds();
    mesh->buildVertexBuffer();
    return mesh;
}

void HeadLoader::LoadHair(int slot, const HeadData *head, IeShader *material) {
    if (!s_hairModelsFile || !s_hairModelsFile->Opened()) return;
    int offset = head->m_hairOffset;
    auto readAt = [&](int at) -> IeMesh * {
        // Refuses offsets outside the file, including the -1 that marks an end past the int range.
        if (at < 0 || unsigned(at) >= s_hairModelsFile->m_size) return nullptr;
        s_hairModelsFile->Seek(at, FileBuf::SeekStart);
        return ReadMeshRecord(s_hairModelsFile, at, material);
    };
    HeadGfx &g = m_heads[slot];
    if (head->m_hairGameSize > 0) {
        if (IeMesh *m = readAt(offset)) AttachAccessoryLOD(g.game, m, kHairTag);
        // The high model follows the game one; an end past the file's range reads nothing.
        const long long next = static_cast<long long>(offset) + head->m_hairGameSize;
        // The two models lie back to back: at offset 1,000 with a game size of 400, the high model
        // is read at 1,400. The sum is made in 64 bits so that it cannot wrap.
        offset = next > INT32_MAX ? -1 : static_cast<int>(next);
    }
    if (head->m_hairHiSize > 0) {
        if (IeMesh *m = readAt(offset)) {
            // When there is a game model, the game head has its own mesh already, so the high one
            // goes to the high head and the holder only. Otherwise the high mesh serves all three.
            if (head->m_hairGameSize != 0) {
                AttachAccessoryLOD(g.high, m, kHairTag);
                delete AttachAccessoryLOD(g.holder, m, kHairTag);
            } else {
                AttachAccessory(slot, kHairTag, m);
            }
        }
    } else {
        DetachAccessory(slot, kHairTag);  // bald
    }
}

void HeadLoader::LoadAccessory(int slot, const GamePlayerData *player, const HeadData *head, const char *base,
                               const char *node, const char *tag) {
    const std::string P = prefixOf(player);
    const Member ies = memberNamed(s_headAddonsFile, P + base + ".ies");
    if (!ies.data) return;
    Package *package = packageOf(s_headAddonsFile);
    const std::string nodeName = P + node;
    HeadGfx &g = m_heads[slot];
    IeMesh *mesh = FindAccessory(g.high, tag);
    // The mesh on the head is kept if it is the same item for the same build, since the name
    // includes the prefix, and only its shape is blended again for the new weights. A missing
    // package member leaves the head as it is.
    if (!mesh || mesh->name() != nodeName) {
        mesh = nullptr;
        IeModel loader;
        const std::string member = P + base + ".ies";
        IeTransform *model = loadModel(s_headAddonsFile, FilePath(package, member.c_str()), loader);
        if (model) {
            mesh = dynamic_cast<IeMesh *>(loader.findNode(nodeName));
            // The mesh is taken out of the model first, so that it outlives the model deleted on
            // the next line.
            if (mesh && mesh->parent()) mesh->parent()->detachChild(mesh);
            delete model;
        }
    }
    if (!mesh) return;
    const Member hdv = memberNamed(s_headAddonsFile, P + base + ".hdv");
    BlendHeadAccessory(mesh, reinterpret_cast<const HDVHeader *>(hdv.data), int(hdv.size), head->m_weights);
    AttachAccessory(slot, tag, mesh);
}

void HeadLoader::LoadGoggles(int slot, const GamePlayerData *player, const HeadData *head) {
    // Read as a signed byte, so 255 becomes -1 and is ignored like other unknown kinds, which
    // leave the head unchanged. Kinds 1 to 3 are GogglesA to GogglesC, 4 and 5 are faceMaskA and
    // faceMaskB; the member name starts in lower case, the node name does not.
    const int kind = int8_t(player->m_appearance[GogglesByte]);
    if (kind == 0) {
        DetachAccessory(slot, kGogglesTag);
        return;
    }
    if (kind < 1 || kind > 5) return;
    char base[16], node[24];
    if (kind <= 3) {
        std::snprintf(base, sizeof base, "Goggles%c", 'A' + kind - 1);
        std::snprintf(node, sizeof node, "Goggles%cShape", 'A' + kind - 1);
    } else {
        std::snprintf(base, sizeof base, "faceMask%c", 'A' + kind - 4);
        std::snprintf(node, sizeof node, "FaceMask%cShape", 'A' + kind - 4);
    }
    LoadAccessory(slot, player, head, base, node, kGogglesTag);
}

void HeadLoader::LoadHeadBand(int slot, const GamePlayerData *player, const HeadData *head) {
    if (player->m_appearance[HeadBandByte] != 0)
        LoadAccessory(slot, player, head, "HeadBand", "HeadBandShape", kHeadBandTag);
    else
        DetachAccessory(slot, kHeadBandTag);
    // The placeholder gives the holder's first slot back for the body's low head.
    if (IeTransform *holder = m_heads[slot].holder) delete holder->detachChildAt(0);
}

// ---- Created players ----

void HeadLoader::LoadCPHeadData(const FilePath &hairImages, const FilePath &facialHair, const FilePath &records,
                                const FilePath &hairModels, const FilePath &pivots) {
    // As with the head models, these pointers are overwritten, so UnloadCPHeadData has to run
    // before another load.
    s_cpHairFile = openWhole(hairImages);
    s_cpFacialHairFile = openWhole(facialHair);
    s_cpHeadsDataFile = openWhole(records);
    s_cpHairModelsFile = openWhole(hairModels);
    s_cpPivotsFile = openWhole(pivots);
    // Created faces come out at half size when the heads' own faces are read reduced.
    if (s_createFace) s_createFace->decRefCount();
    // The constructor takes the first reference itself, so none is added here; the decRefCount
    // above or in UnloadCPHeadData balances it. Init has to follow, because it makes the face
    // texture that painting needs.
    s_createFace = new CreateFace(!s_frontend && allStarGame());
    s_createFace->Init();
}

void HeadLoader::UnloadCPHeadData() {
    if (s_createFace) {
        s_createFace->Release();
        s_createFace->decRefCount();
    }
    s_createFace = nullptr;
    closeFile(s_cpPivotsFile);
    closeFile(s_cpHairModelsFile);
    closeFile(s_cpHeadsDataFile);
    closeFile(s_cpFacialHairFile);
    closeFile(s_cpHairFile);
}

// The file holds five records for big players and then five for guards, by skin tone: a guard with
// tone 3 is record 1 x 5 + 3 = 8. When the file is missing or too short, out is left untouched, so
// the caller has to pass a record that is already filled or zeroed.
void HeadLoader::GetCPHeadData(int skinTone, int guard, HeadData *out) {
    if (!s_cpHeadsDataFile || !s_cpHeadsDataFile->Opened()) return;
    // A skin tone outside the five reads as the second, as the player viewer does.
    const int tone = skinTone >= 0 && skinTone <= 4 ? skinTone : 1;
    const size_t at = size_t((guard ? 1 : 0) * 5 + tone) * kRecordBytes;
    if (at + kRecordBytes > s_cpHeadsDataFile->m_size) return;
    std::memcpy(out, s_cpHeadsDataFile->m_data + at, kRecordBytes);
}

void HeadLoader::BuildCPHeadData(int slot, const GamePlayerData *player, HeadData *out) {
    const CreatedPlayerPhysical *physical = GetCreatedPhysical(slot, m_side);
    GetCPHeadData(player->m_appearance[SkinToneByte], player->m_height < 78 ? 1 : 0, out);
    if (!physical) return;
    // The sliders replace twelve of the 36 weights; the others keep the values of the skin tone's
    // record. Without a physical record the face is that record unchanged.
    for (int k = 0; k < 12; ++k) out->m_weights[s_cpHighWeightIndices[k]] = ulGetF32(physical->m_data + kCpFaceSliders + 4 * k);
}

IeBitmap *HeadLoader::PaintCPFace(int slot, const GamePlayerData *player, const FilePath &skinImages) {
    if (!s_createFace || !player) return nullptr;
    // A created player without a physical record wears no facial hair or strip, in the first colour.
    const CreatedPlayerPhysical *physical = GetCreatedPhysical(slot, m_side);
    const int fhair = physical ? physical->m_data[kCpFacialHairStyle] : 0;
    const int colour = physical ? physical->m_data[kCpHairColour] : 0;
    const bool strip = physical && physical->m_data[kCpNoseStrip] != 0;
    // The facial hair package also holds the nose strip, so both setters get the same file. All
    // choices have to be set before PaintFace, which draws whatever is set at that moment.
    s_createFace->SetSkinTone(player->m_appearance[SkinToneByte], skinImages);
    s_createFace->SetFacialHair(fhair, colour, packageOf(s_cpFacialHairFile));
    s_createFace->SetNoseStrip(strip, packageOf(s_cpFacialHairFile));
    s_createFace->SetHair(player->m_appearance[HairStyleByte], colour, packageOf(s_cpHairFile));
    s_createFace->PaintFace();
    // Asks for a new texture each time: with reuse, this player's face would overwrite the one
    // handed out for the player before.
    return s_createFace->makeIndexTx(false);
}

// Each pivot is the set's base point plus the twelve deltas, scaled by the slider weights. The
// points stay at zero when the file is missing or too short. The first argument is not used:
// created heads take their pivots from the file, not from the record.
void HeadLoader::BlendPivots(const Vec3 *, int set, const float *weights, Vec3 *out) {
    for (int i = 0; i < 19; ++i) out[i] = Vec3();
    if (!s_cpPivotsFile || !s_cpPivotsFile->Opened()) return;
    const size_t at = set == 1 ? kPivotSetBytes : 0;
    if (at + kPivotSetBytes > s_cpPivotsFile->m_size) return;
    std::vector<Vec3> p(19 * 13);
    std::memcpy(p.data(), s_cpPivotsFile->m_data + at, kPivotSetBytes);
    for (int i = 0; i < 19; ++i) out[i] = p[size_t(i)];
    for (int k = 0; k < 12; ++k) {
        const float w = weights[s_cpHighWeightIndices[k]];
        if (w == 0.0f) continue;
        // Block k starts after the 19 base points and k earlier blocks, so pivot 5 of block 2 is
        // vector 19 + 38 + 5 = 62.
        for (int i = 0; i < 19; ++i) out[i] += p[size_t(19 + k * 19 + i)] * w;
    }
}

void HeadLoader::LoadCPHair(int slot, const GamePlayerData *player, const CreatedPlayerPhysical *,
                            const HeadData *head, IeShader *material) {
    static const char *const kStyles[] = {"smallfro", "medfro",   "largefro",     "bangs",       "flattop",
                                          "dreads",   "forwardsmall", "forwardtall", "smalltop", "squarecut"};
    const int style = player->m_appearance[HairStyleByte];
    // Styles 0 and 1 have no model, so any hair on the head is hidden. From 2 the style picks a
    // name, smallfro for 2 up to squarecut for 11; larger values leave the head as it is.
    if (style < 2) {
        DetachAccessory(slot, kHairTag);
        return;
    }
    if (style > 11) return;
    const std::string P = prefixOf(player), base = P + kStyles[style - 2], node = base + "Shape";
    const Member ies = memberNamed(s_cpHairModelsFile, base + ".ies");
    if (!ies.data) return;
    // No package is set for textures, since the groups get the face material further down.
    IeGstFile::setGstPack(nullptr);
    HeadGfx &g = m_heads[slot];
    IeMesh *mesh = FindAccessory(g.high, kHairTag);
    if (!mesh || mesh->name() != node) {
        mesh = nullptr;
        IeModel loader;
        auto *model = new IeTransform;
        loader.setPath(FilePath(packageOf(s_cpHairModelsFile), (base + ".ies").c_str()));
        if (loader.load(model, true)) {
            mesh = dynamic_cast<IeMesh *>(loader.findNode(node));
            if (mesh && mesh->parent()) mesh->parent()->detachChild(mesh);
        }
        delete model;
    }
    if (!mesh) return;
    // Done for a mesh that was kept as well, because the material belongs to the head that has
    // just been built. The loop ends at the first group that does not exist.
    for (int i = 0; IePolyGroup *group = mesh->polyGroup(i); ++i) group->setMaterial(material);
    const Member hdv = memberNamed(s_cpHairModelsFile, base + ".hdv");
    BlendHeadAccessory(mesh, reinterpret_cast<const HDVHeader *>(hdv.data), int(hdv.size), head->m_weights);
    AttachAccessory(slot, kHairTag, mesh);
}

// Loads a side made up of created players. No slots are shared out, as no club block is read: each
// player's record is built and used on the spot, in the same order of steps as the last pass of
// LoadTeamHeads.
void HeadLoader::LoadQVTMTeamHeads(const FilePath &skinImages) {
    if (!HeadDataLoaded() || !overlay) return;
    const TeamRecord &info = overlay->m_teamInfo[m_side];
    const int count = info.m_rosterCount >= kMaxRoster ? kMaxRoster : (info.m_rosterCount > 0 ? info.m_rosterCount : 0);
    for (int i = 0; i < count; ++i) {
        const int r = info.m_lineup[i];
        if (r < 0 || r >= kRosterSize) continue;
        const GamePlayerData *p = &overlay->m_playerInfo[m_side][r];
        // Zeroed first, because BuildCPHeadData may leave it untouched when the record file cannot
        // be used; the head then comes out in its base shape unless sliders are set.
        HeadData head{};
        BuildCPHeadData(r, p, &head);
        IeBitmap *face = PaintCPFace(r, p, skinImages);
        if (face) face->incRefCount();
        IeShader *material = LoadHead(r, p, &head, face);
        LoadCPHair(r, p, GetCreatedPhysical(r, m_side), &head, material);
        LoadGoggles(r, p, &head);
        LoadHeadBand(r, p, &head);
    }
}
