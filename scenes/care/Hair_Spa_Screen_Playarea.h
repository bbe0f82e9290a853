#pragma once

#include <memory>

#include "app/GameLayer.h"

class Hair_Spa_Screen_Playarea : public lumetta::GameLayer {
public:
    static std::unique_ptr<Hair_Spa_Screen_Playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
