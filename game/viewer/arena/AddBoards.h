// The courtside advertising boards: their texture stacks four panels, scrolled on by a quarter of
// its height every 20 seconds with a two-second smooth change, on a clock the replay records.
#pragma once

class IeCamera;
class IeMesh;
class IeNode;
class IeRenderVU;
class IeTransform;

class AddBoards {
 public:
  // Takes "ADBRDS" out of the arena root's drawing (it still moves with the root).
  explicit AddBoards(IeTransform *root);
  virtual ~AddBoards() = default;

  // Every unpaused frame; during a replay the scroll follows the replayed time.
  void update(bool replay);
  void draw(IeRenderVU *renderer, IeCamera *camera);

  // x mod m, never negative.
  static float modFunc(float x, float m);
  static float smoothStep(float a, float b, float x);
  // The texture offset at t seconds: 0, 0.25, 0.5, 0.75 held, moving on in a panel's last 2 s.
  float scrollFunc(float t) const;

  IeNode *m_boards = nullptr;
  float m_rate = 0.05f;  // panel changes a second
  float m_frameTime;
  float m_frameRate;
  float m_scroll = 0.0f;

  static inline float m_time = 0.0f;  // live seconds, advanced by live play
  static inline float m_replayTime = 0.0f;

 private:
  static void modifyShader(IeMesh *mesh);
};
