// lumetta-glowup: the desktop player of Lumetta Glow-Up.

#include <string>
#include <vector>

#include "platform/desktop/Player.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return desktop::run_player(argc > 0 ? argv[0] : "lumetta-glowup", args);
}
