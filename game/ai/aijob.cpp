/*
 * Runs a job's tick: the arbitration picks the goal and counts its ticks, then that goal's Update
 * does the work, with m_pCurrentGoal and m_frames carrying the choice from one tick to the next.
 */
#include "game/ai/aijob.h"

#include <cstring>

#include "game/ai/personai.h"
#include "game/ai/player.h"
#include "platform/host/trace.h"

AIJob::AIJob(PlayerAI *ai) : m_pPlayerAI(ai), m_pPhysic(nullptr), m_pPlayer(ai ? ai->GetParent() : nullptr) {
  if (m_pPlayer) m_pPhysic = &m_pPlayer->m_playerPhysic;
  SetLabel("Generic AIJob");
}

void AIJob::SetLabel(const char *label) {
  std::memset(m_label, 0, sizeof m_label);
  std::strncpy(m_label, label, sizeof m_label - 1);
}

AIGoal *AIJob::UpdateGoal() {
  AIGoal *old = m_pCurrentGoal;
  if (old && m_frames < old->m_minFrames) {
    ++m_frames;
    return old;
  }
  bool oldWants = false;
  if (old) {
    if (old->GetPriority(this)) {
      oldWants = true;
    } else {
      old->Exit(this);
      m_frames = 0;
    }
  }
  m_pCurrentGoal = nullptr;
  AIGoal *winner = nullptr;
  for (AIGoal *g : m_goals) {
    // The old goal was asked above; its answer stands for this tick.
    if (g == old ? oldWants : g->GetPriority(this) != 0) {
      winner = g;
      break;
    }
  }
  if (winner != old && host::traceEnabled() && m_pPlayer)
    host::trace("ai player %d job %s goal %s", m_pPlayer->m_index, m_label, winner ? winner->m_label : "none");
  if (!winner) return nullptr;
  m_pCurrentGoal = winner;
  if (old && winner != old) {
    // A goal that refused has had its Exit above, so only one that still wanted to run but was
    // outranked by an earlier goal gets it here; either way Exit runs once.
    if (oldWants) old->Exit(this);
    m_frames = 0;
  } else {
    ++m_frames;
  }
  return winner;
}

void AIJob::Update() {
  if (AIGoal *goal = UpdateGoal()) {
    goal->Update(this);
  } else {
    ShowGoalLabel("No Goal");
    m_frames = 0;
  }
}
