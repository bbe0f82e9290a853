#include "app/GameInfo.h"

namespace lumetta {

engine::AppIdentity game_identity() { return {.short_name = "lumetta", .name = "lumetta-glowup"}; }

void install_game_identity() { engine::set_app_identity(game_identity()); }

}  // namespace lumetta
