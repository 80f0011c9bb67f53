/*
 * Answers the event watcher's questions about the global game ball, so the header's templates can
 * work with t_Ball only forward declared.
 */
#include "game/ai/task.h"

#include "game/ai/ball.h"
#include "game/ai/person.h"
#include "game/viewer/ball/BallModel.h"

bool EventGameBallInHand() {
  const BallModel *model = t_Ball::g_gameBall.m_model;
  return model && model->m_state.m_inHand;
}

bool EventGameBallAnchoredTo(const Person *person) {
  return person->m_model && t_Ball::g_gameBall.GetBallAnchor() == person->m_model;
}

t_Ball *EventGameBall() { return &t_Ball::g_gameBall; }
