#include "game/viewer/player/PlayerHead.h"

PlayerHead PlayerHead::s_playerHead[10];

void PlayerHead::Update(float dt, HumanModel *) {
    if (m_morphSeconds <= 0.0f) return;
    m_morphSeconds -= dt;
    if (m_morphSeconds < 0.0f) m_morphSeconds = 0.0f;
}

void PlayerHead::LookAtPoint(const Vec3 &point, float speed) {
    if (m_mode != HeadDriven) return;
    m_lookPoint = point;
    m_lookSpeed = speed;
    ++m_looks;
}

void PlayerHead::ShowFacialExpression(FaceExpression::Id id, float strength, float seconds) {
    m_expression = id;
    m_strength = strength;
    m_morphSeconds = seconds;
    ++m_expressions;
}
