#pragma once
// Frames of game time against absolute deadlines: frame k after a start is
// due at start + k * interval, whatever the frames before it cost, so that
// game time keeps step with the clock (a loop that sleeps "the rest of this
// frame" drifts by whatever its sleeps lose). After a stall several frames
// are due at once, up to a limit; time owed beyond it is let go rather than
// raced through.

namespace shell {

/// Seconds on the monotonic clock (the pacer's clock on the desktop).
double monotonic_seconds();
/// Sleeps until `deadline` on that clock (at once when it has passed).
void sleep_until(double deadline);

class FramePacer {
public:
    /// `interval` seconds a frame; a frame counts as due `early` seconds
    /// before its deadline (a display's repaint a little ahead of the beat
    /// still gets its frame); at most `most_due` frames come due at once.
    explicit FramePacer(double interval, double early = 0.0, int most_due = 4);

    /// Starts again from `now`: the first frame is due one interval later
    /// (after a pause or a stall nothing is caught up).
    void restart(double now);
    /// Stops the clock: the next take_due() starts it again (the game was
    /// paused, and the time away is not owed).
    void pause() { started_ = false; }
    bool started() const { return started_; }
    /// The frames that came due by `now`, counted as run (0 before the next
    /// deadline; the first call only starts the clock).
    int take_due(double now);
    /// When the next frame is due (seconds, on the caller's clock).
    double next_deadline() const;
    double interval() const { return interval_; }
    void set_interval(double interval, double now);

private:
    double interval_;
    double early_;
    int most_due_;
    bool started_ = false;
    double origin_ = 0.0;
    long long taken_ = 0;  // frames counted since origin_
};

}  // namespace shell
