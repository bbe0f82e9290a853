// The player's options come from one table: the parser, --help, the manual
// page and the README's tables all show the same options, and the README
// shows them as the table says.

#include <gtest/gtest.h>

#include <string>

#include "engine/FileUtils.h"
#include "platform/desktop/Options.h"

namespace {

// A value each kind of option takes.
std::string good_value(const desktop::OptionInfo& o) {
    const std::string v = o.value;
    if (v == "S") return "1.5";
    if (v == "N") return "7";
    if (v == "xx") return "fr";
    return "some-" + v;
}

std::string roff_name(const std::string& name) {
    std::string out;
    for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(DesktopOptions, EveryOptionOfTheTableParsesAndIsShownInHelpAndTheManualPage) {
    const std::string help = desktop::usage("lumetta-glowup");
    const std::string man = desktop::manual_page();
    for (const desktop::OptionInfo& o : desktop::option_table()) {
        SCOPED_TRACE(o.name);
        std::vector<std::string> args{o.name};
        if (*o.value != '\0') args.push_back(good_value(o));
        desktop::Options parsed;
        std::string error;
        EXPECT_TRUE(desktop::parse_options(args, parsed, error)) << error;
        const std::string label = *o.value != '\0' ? std::string(o.name) + " " + o.value : o.name;
        EXPECT_NE(help.find("\n  " + label + " "), std::string::npos) << help;
        EXPECT_NE(man.find(".TP\n\\fB" + roff_name(o.name) + "\\fR"), std::string::npos);
    }
    for (const desktop::TermInfo& e : desktop::exit_code_table()) {
        EXPECT_NE(help.find("\n  " + std::string(e.term) + "   "), std::string::npos);
        EXPECT_NE(man.find(".TP\n" + std::string(e.term) + "\n"), std::string::npos);
    }
    // Nothing in the page reads as a request of its own.
    EXPECT_EQ(man.find("\n.SH"), man.find("\n.SH NAME")) << "NAME is the first section";
    for (const char* section : {"SYNOPSIS", "OPTIONS", "ENVIRONMENT", "EXIT STATUS"}) {
        EXPECT_NE(man.find("\n.SH " + std::string(section) + "\n"), std::string::npos) << section;
    }
}

TEST(DesktopOptions, TheReadmeShowsTheTablesOfThePlayer) {
    std::string readme;
    ASSERT_TRUE(engine::FileUtils::read_file(LUMETTA_SOURCE_DIR "/README.md", readme));
    for (const std::string& table : desktop::markdown_tables()) {
        EXPECT_NE(readme.find("\n" + table + "\n"), std::string::npos)
            << "The README's table differs from platform/desktop/Options.cpp; "
               "build/default/platform/desktop/lumetta-glowup-doc --readme prints it:\n"
            << table;
    }
}

}  // namespace
