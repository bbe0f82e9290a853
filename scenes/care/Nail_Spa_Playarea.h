#pragma once

#include <memory>

#include "app/GameLayer.h"

class Nail_Spa_Playarea : public lumetta::GameLayer {
public:
    static std::unique_ptr<Nail_Spa_Playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
