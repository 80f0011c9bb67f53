// The full-screen dissolve over the 3-D picture (a cross-fade from a frozen copy of the last
// picture, an echo of the previous frame, a white flash, a fade through black), and the screen
// capture it lends to the arena's video board.
#pragma once

#include <cstdint>

class IeBitmap;
class IeRenderVU;
class IeShader;
class IeTexture;
class QuadMesh;

class Disolve {
 public:
  enum DisolveMode : int32_t {
    DisolveCapture = 0,  // the picture captured at the first draw after Start fades to the live one
    DisolveEcho = 1,     // captured again at every draw: the previous frame echoes over the new one
    DisolveFlash = 2,    // a white flash of strength alpha
    DisolveDarken = 3,   // the picture darkened to alpha
    DisolveFadeUp = 4,   // the picture darkened to 1 - alpha
  };

  Disolve() = default;
  virtual ~Disolve();
  Disolve(const Disolve &) = delete;
  Disolve &operator=(const Disolve &) = delete;

  // Builds the capture bitmap, the display buffers as textures, the shaders and the quads; once.
  void Init();
  // For the next Start, Update and Draw.
  void SetMode(DisolveMode mode) { m_mode = mode; }
  void Start(float seconds, float fromAlpha, float toAlpha);
  // flush: the capture bitmap also leaves graphics memory.
  void Stop(bool flush);
  void Update();
  void Draw(IeRenderVU *renderer);
  // Copies the screen (display buffer A, or B with useB) into the capture bitmap, or into spare
  // render target 1 with toSpare.
  void Aquire(IeRenderVU *renderer, bool toSpare, bool useB);

  QuadMesh *makeMesh(float w, float h, IeShader *shader, float u, float v);
  IeTexture *makeTx(IeBitmap *bitmap);
  IeShader *makeShader(IeTexture *texture);
  void buildScreenGen();
  void buildTexGen();

  bool IsActive() const { return m_active != 0; }

  QuadMesh *m_captureQuad = nullptr;  // 256 x 128, display buffer A: shrinks the screen
  QuadMesh *m_screenQuad = nullptr;   // full screen, the capture bitmap (modes 0 and 1)
  QuadMesh *m_constrQuad = nullptr;   // display buffer B sized to spare render target 1
  QuadMesh *m_flatQuad = nullptr;     // full screen, untextured (modes 2 to 4)
  IeBitmap *m_captureBitmap = nullptr;
  IeBitmap *m_bufferB = nullptr, *m_bufferA = nullptr;  // the two display buffers
  IeTexture *m_captureTex = nullptr;
  IeShader *m_bufferAShader = nullptr, *m_screenShader = nullptr, *m_bufferBShader = nullptr,
           *m_flatShader = nullptr;
  DisolveMode m_mode = DisolveEcho;
  float m_alpha = 0.0f;
  float m_step = 0.0f;  // alpha change a frame
  float m_frameTime = 0.03333334f;
  float m_duration = 0.0f;  // seconds
  float m_elapsed = 0.0f;   // seconds since Start, summed a frame at a time
  float m_fps = 30.0f;
  int32_t m_active = 0;
  int32_t m_capturePending = 0;
};

extern Disolve g_disolve;
