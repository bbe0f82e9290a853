#pragma once

#include <memory>

#include "app/GameLayer.h"

class photo_view_playarea : public lumetta::GameLayer {
public:
    static std::unique_ptr<photo_view_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
