// lumetta-glowup-doc: writes what the player's option table says elsewhere:
// the manual page (--man FILE) and the README's tables (--readme, to stdout).

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/FileUtils.h"
#include "platform/desktop/Options.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--man") == 0) {
        std::string why;
        if (!engine::FileUtils::write_file_atomic(argv[2], desktop::manual_page(), &why)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--readme") == 0) {
        for (const std::string& table : desktop::markdown_tables()) {
            std::fputs((table + "\n").c_str(), stdout);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: %s --man FILE | --readme\n",
                 argc > 0 ? argv[0] : "lumetta-glowup-doc");
    return 2;
}
