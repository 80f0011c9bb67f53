// An alley-oop in a running attract match: the holder sees a team-mate cutting to the rim with
// nobody between him and it, his pass becomes a lob, the receiver catches it in the air and dunks
// it, the basket counts and play goes on with the throw-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/alleyoop.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/place_player.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using S = t_GameState;

class AlleyOopInAMatch : public ShellTest {};

// The first free holder in live play stands 260 in out from his rim with the team-mate who reaches
// farthest for a dunk 60 in out and 30 in to the side, the defence back at mid-court; the pass
// decision's own draw is the one in ten that makes it an alley-oop.
TEST_F(AlleyOopInAMatch, APassToAnOpenCutterIsLobbedCaughtInTheAirAndDunked) {
  host::mutableSettings().seed = 11;
  withoutPictures();
  constexpr uint64_t kFrames = 5000;
  t_Player *passer = nullptr, *receiver = nullptr;
  int points = -1, pointsAtTheBasket = -1, passed = 0;
  std::vector<int> states;
  for (uint64_t f = 1; f <= kFrames; ++f)
    at(f, [&] {
      if (states.empty() || states.back() != GameState.m_state) states.push_back(GameState.m_state);
      if (passer && pointsAtTheBasket < 0 && GameState.m_state == S::ShotMade)
        pointsAtTheBasket = GameGlobals::GetPoints(passer->m_team);
      t_Player *h = t_Ball::g_gameBall.m_ai.m_holder;
      if (passer || !GameState.IsState(S::InPlay, 0) || !h || h->m_action.IsActionCritical() ||
          h->m_action.IsActionSubCritical())
        return;
      for (t_Player *q = t_Player::FirstOfTeam(h->m_team); q; q = q->m_nextTeammate)
        if (q != h && (!receiver || t_AlleyOop::GetMaxDunkDistance(q) > t_AlleyOop::GetMaxDunkDistance(receiver)))
          receiver = q;
      ASSERT_NE(receiver, nullptr);
      ASSERT_GT(t_AlleyOop::GetMaxDunkDistance(receiver), 80.0f) << "nobody on the side dunks from 67 in";
      passer = h;
      const Vec3 &rim = t_Basket::GetPosition(h);
      const float in = rim.x > 0.0f ? -1.0f : 1.0f;
      const Vec3 from(rim.x + in * 260.0f, 0.0f, 0.0f), to(rim.x + in * 60.0f, 0.0f, 30.0f);
      PlacePlayer(*h, from, t_Physic::CalcDirection(from, rim));
      PlacePlayer(*receiver, to, t_Physic::CalcDirection(to, rim));
      int i = 0;
      for (t_Player *q = t_Player::FirstOfTeam(h->m_team ^ 1); q; q = q->m_nextTeammate, ++i)
        PlacePlayer(*q, Vec3(0.0f, 0.0f, -200.0f + 100.0f * float(i)), 0.0f);
      t_Physic::BuildDistTable();
      t_Physic::BuildDirTable();
      t_Ball::g_gameBall.m_physic.m_position = h->m_model->GetBallInHandWorldLocation(false, false, HumanModel::BallHandBall);
      // The next draw of the stream says yes to the one-in-ten alley-oop.
      uint32_t s = Random.GetState();
      for (;; ++s) {
        Random.SetState(s);
        if (Random.Percent(10)) break;
      }
      Random.SetState(s);
      points = GameGlobals::GetPoints(h->m_team);
      passed = h->m_ballSkill->PassBall(receiver);
    });
  host::TraceCapture trace;
  launch(/*attract=*/true);
  run(kFrames);
  ASSERT_NE(passer, nullptr) << "nobody held the ball in live play";
  EXPECT_EQ(passed, 1);
  const std::string who = "passer " + std::to_string(passer->m_index) + " receiver " + std::to_string(receiver->m_index);
  const std::vector<std::string> setUp = trace.linesStartingWith("alley-oop set-up " + who);
  EXPECT_EQ(setUp.size(), 1u) << "the pass was no alley-oop";
  EXPECT_EQ(trace.linesStartingWith("alley-oop lob player " + std::to_string(passer->m_index)).size(), 1u);
  const std::vector<std::string> dunk = trace.linesStartingWith("alley-oop dunk player " + std::to_string(receiver->m_index));
  ASSERT_EQ(dunk.size(), 1u) << "the receiver did not dunk it";
  EXPECT_NE(dunk[0].find("made"), std::string::npos) << dunk[0];
  EXPECT_EQ(pointsAtTheBasket, points + 2);
  // The basket stops play and the other side throws in.
  bool basket = false;
  for (size_t i = 1; i + 1 < states.size(); ++i)
    basket = basket || (states[i] == S::ShotMade && states[i - 1] == S::InPlay && states[i + 1] == S::Inbound);
  EXPECT_TRUE(basket);
}

}  // namespace
