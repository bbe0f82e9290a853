// Frames of game time against absolute deadlines: late frames do not push
// the later ones back, a stall runs a few frames and lets the rest go, a
// pause owes nothing.

#include <gtest/gtest.h>

#include "platform/shell/FramePacer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(FramePacer, DeadlinesStayOnTheBeatWhateverEachFrameCost) {
    shell::FramePacer pacer(kFrame);
    EXPECT_EQ(pacer.take_due(10.0), 0);  // starts the clock
    struct Case {
        double at;  // frames after the start
        int due;
    };
    // Woken a little early, on time, late by most of a frame, then two at once.
    const Case cases[] = {{0.999, 0}, {1.0, 1}, {1.0, 0},  {2.9, 1},
                          {3.01, 1},  {5.2, 2}, {5.99, 0}, {6.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(pacer.take_due(10.0 + c.at * kFrame + 1e-9 * (c.due > 0)), c.due);
    }
    // The next deadline is the seventh frame's, not "now plus a frame".
    EXPECT_NEAR(pacer.next_deadline(), 10.0 + 7 * kFrame, 1e-9);
    // Over a minute of frames woken at random points, one frame per beat.
    int frames = 0;
    double now = 10.0 + 6.0 * kFrame;
    for (int i = 0; i < 3600; ++i) {
        now = pacer.next_deadline() + (i % 7) * 0.001;  // late by up to 6 ms
        frames += pacer.take_due(now);
    }
    EXPECT_EQ(frames, 3600);
    EXPECT_NEAR(pacer.next_deadline(), 10.0 + 3607 * kFrame, 1e-6);
}

TEST(FramePacer, AFrameMayComeDueALittleEarly) {
    shell::FramePacer pacer(kFrame, kFrame * 0.25);
    pacer.take_due(0.0);
    EXPECT_EQ(pacer.take_due(0.74 * kFrame), 0);
    EXPECT_EQ(pacer.take_due(0.76 * kFrame), 1);
    EXPECT_NEAR(pacer.next_deadline(), 1.75 * kFrame, 1e-9);
}

TEST(FramePacer, AStallRunsAFewFramesAndStartsAgainFromNow) {
    shell::FramePacer pacer(kFrame, 0.0, 4);
    pacer.take_due(0.0);
    EXPECT_EQ(pacer.take_due(1.0), 4);  // a second away: four frames, not sixty
    EXPECT_EQ(pacer.take_due(1.0 + 0.5 * kFrame), 0);
    EXPECT_EQ(pacer.take_due(1.0 + kFrame + 1e-9), 1);
}

TEST(FramePacer, APauseOwesNothing) {
    shell::FramePacer pacer(kFrame);
    pacer.take_due(0.0);
    EXPECT_EQ(pacer.take_due(kFrame + 1e-9), 1);
    pacer.pause();
    EXPECT_FALSE(pacer.started());
    EXPECT_EQ(pacer.take_due(30.0), 0);  // back after 30 s: the clock starts again
    EXPECT_EQ(pacer.take_due(30.0 + kFrame + 1e-9), 1);
}

}  // namespace
