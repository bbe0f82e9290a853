#pragma once

#include <memory>

#include "app/GameLayer.h"

class spa_screen_playarea : public lumetta::GameLayer {
public:
    static std::unique_ptr<spa_screen_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
