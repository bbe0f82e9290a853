#pragma once

#include <memory>

#include "app/GameLayer.h"

class Dressup_playarea : public lumetta::GameLayer {
public:
    static std::unique_ptr<Dressup_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
