/*
 * Checks the bridge from AdmobHelper to the host, using the recorder that GameHarness installs.
 * Each operation in the shared table must reach the host once and leave one trace line, and
 * replacing the backend must start an empty record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "engine/Trace.h"
#include "tests/support/GameHarness.h"
#include "tests/support/HostCalls.h"

namespace {

using testing_support::GameHarness;

using Operation = testing_support::HostCall;
constexpr const auto& kOperations = testing_support::kHostCalls;

TEST(HostBridge, EachOperationCallsItsHostMethodOnceByNameAndShowsInTheTrace) {
    GameHarness game;
    auto& trace = engine::Trace::instance();
    trace.set_capture(true);
    trace.clear_captured();
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.method);
        // Both records are emptied for each operation, so the exact comparisons below see this
        // call alone.
        game.host().clear();
        trace.clear_captured();
        op.call();
        EXPECT_EQ(game.host().calls(), std::vector<std::string>{op.method});
        // This has to be an ASSERT: front() on an empty list is undefined.
        ASSERT_EQ(trace.captured().size(), 1u);
        const std::string& line = trace.captured().front();
        EXPECT_NE(line.find("\"type\":\"host\""), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("\"method\":\"") + op.method + "\""), std::string::npos)
            << line;
    }
    // The trace is a singleton, so capture left on would carry into later tests.
    trace.set_capture(false);
    trace.clear_captured();
}

TEST(HostBridge, TheHostActivityClassPathIsSlashSeparated) {
    const std::string path = AppActivityClassName;
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(path.find('.'), std::string::npos);
    EXPECT_NE(path.find('/'), std::string::npos);
}

TEST(HostBridge, InstallingNoBackendGivesAFreshRecorder) {
    GameHarness game;
    // This call lands in the old recorder, so the count of 0 at the end shows that nothing was
    // carried over.
    AdmobHelper::rateUs();
    auto previous = lumetta::set_host_backend(nullptr);
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(lumetta::host_recorder(), nullptr);
    EXPECT_TRUE(lumetta::host_recorder()->calls().empty());
    AdmobHelper::moreGames();
    EXPECT_EQ(lumetta::host_recorder()->count("moreGames"), 1);
    EXPECT_EQ(lumetta::host_recorder()->count("rateUs"), 0);
}

}  // namespace
