/*
 * Gives the engine the game's fixed names, then its design size, and keeps no state itself.
 */
#include "app/GameInfo.h"

#include "engine/Director.h"

namespace lumetta {

engine::AppIdentity game_identity() { return {.short_name = "lumetta", .name = "lumetta-glowup"}; }

void introduce_to_engine() {
    engine::set_app_identity(game_identity());
    engine::Director::instance().set_design_size(kDesignSize);
}

}  // namespace lumetta
