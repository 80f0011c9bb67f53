#pragma once
// The head animator of a player: it runs on the posed body every frame, between the pose going
// onto the skeleton and the body being placed. Until the head look drives it, the head follows
// the body animation.

#include "libraries/animation/HumanModel.h"

class PlayerHead : public HumanInvariant {
public:
    PlayerHead() = default;
    virtual ~PlayerHead() = default;

    void Update(float dt, HumanModel *model) override;
};
