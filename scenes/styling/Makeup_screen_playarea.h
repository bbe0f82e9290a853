#pragma once

#include <memory>

#include "app/GameLayer.h"

class Makeup_screen_playarea : public lumetta::GameLayer {
public:
    static std::unique_ptr<Makeup_screen_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
