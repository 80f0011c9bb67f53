#include "game/viewer/ball/BallModel.h"

BallModel BallModel::s_ballmodel[BallModel::kBallModels];
