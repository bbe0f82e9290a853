/*
 * Implements the clock shared by timed actions and the concrete actions behind the act factories.
 * IntervalAction::step accumulates time, turns it into progress for update, and returns the part
 * of the step it did not need. Sequence and RepeatForever override step to pass that leftover to
 * the next child or round, while Eased drives its inner action through update alone. start must
 * come before step, because it stores the target and resets progress; clones copy only the
 * configuration and need their own start.
 */
#include "engine/Action.h"

#include <cmath>
#include <limits>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
// An interval ends once its accumulated time is within this of its duration.
constexpr double kEndEpsilon = 1e-6;
}  // namespace

// ---- Action / IntervalAction ----------------------------------------------

void Action::start(Node* target) { target_ = target; }

// NaN, infinite, zero and negative durations all become 0, which makes step finish on its first
// call.
IntervalAction::IntervalAction(float duration)
    : duration_(std::isfinite(duration) && duration > 0.0f ? duration : 0.0f) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
    first_tick_ = true;
}

// With a duration of 0.5 and 0.4 already elapsed, a dt of 0.3 applies update(1) and returns 0.2. A
// negative or non-finite dt counts as 0, so time never runs back.
float IntervalAction::step(float dt) {
    if (dt < 0.0f || !std::isfinite(dt)) dt = 0.0f;
    first_tick_ = false;
    elapsed_ += dt;
    if (duration_ <= 0.0f) {
        update(1.0f);
        return dt;
    }
    if (elapsed_ + kEndEpsilon >= duration_) {
        update(1.0f);  // exactly the end value
        const double left = elapsed_ - duration_;
        return left > 0.0 ? static_cast<float>(left) : 0.0f;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0f;
}

// Without first_tick_ a zero-length action would count as done before its update had run.
bool IntervalAction::is_done() const { return !first_tick_ && elapsed_ + kEndEpsilon >= duration_; }

// ---- property blends ------------------------------------------------------

namespace property {
template <>
std::uint8_t blend<std::uint8_t>(std::uint8_t from, std::uint8_t to, float t) {
    // From 0 to 255, t 0.5 gives 127.5, stored as 128. An overshooting t of 1.1 gives 280.5, so
    // the value is clamped before the cast.
    const float v = std::round(blend(static_cast<float>(from), static_cast<float>(to), t));
    return static_cast<std::uint8_t>(std::fmin(255.0f, std::fmax(0.0f, v)));
}

template <>
bool blend<bool>(bool from, bool to, float t) {
    return t >= 1.0f ? to : from;
}

// From 350 to 10 the raw difference of -340 becomes +20, so the angle runs up towards 370; TweenTo
// writes the plain 10 at t 1.
float short_turn(float from, float to, float t) {
    float diff = std::fmod(to - from, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    return from + diff * t;
}
}  // namespace property

namespace {

// ---- Delay, Call ------------------------------------------------------------

class Delay final : public IntervalAction {
public:
    explicit Delay(float duration) : IntervalAction(duration) {}
    void update(float) override {}
    std::unique_ptr<Action> clone() const override { return std::make_unique<Delay>(duration_); }
};

class Call final : public IntervalAction {
public:
    explicit Call(std::function<void()> fn) : IntervalAction(0.0f), fn_(std::move(fn)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        called_ = false;
    }
    void update(float) override {
        if (called_) return;
        // Set before fn_ runs, so an update arriving from inside the callback cannot call it
        // again.
        called_ = true;
        if (fn_) fn_();
    }
    std::unique_ptr<Action> clone() const override { return std::make_unique<Call>(fn_); }

private:
    std::function<void()> fn_;
    bool called_ = false;
};

// ---- Sequence -------------------------------------------------------------

float total_duration(const std::vector<std::unique_ptr<Action>>& v) {
    double d = 0.0;
    for (const auto& a : v) d += a->duration();
    return static_cast<float>(d);
}

std::vector<std::unique_ptr<Action>> without_nulls(std::vector<std::unique_ptr<Action>> v) {
    std::vector<std::unique_ptr<Action>> out;
    out.reserve(v.size());
    for (auto& a : v)
        if (a) out.push_back(std::move(a));
    return out;
}

class Sequence final : public IntervalAction {
public:
    // The base gets 0 because the total is known only once null steps are gone. duration_ is then
    // written directly, since the base constructor would turn the infinity of an endless child
    // into 0.
    explicit Sequence(std::vector<std::unique_ptr<Action>> actions) : IntervalAction(0.0f) {
        actions_ = without_nulls(std::move(actions));
        const float d = total_duration(actions_);
        duration_ = std::isfinite(d) ? d : std::numeric_limits<float>::infinity();
    }

    void start(Node* target) override {
        IntervalAction::start(target);
        current_ = 0;
        done_ = false;
        // Later children start only when reached, so a tween there reads its start value after
        // earlier steps have changed it.
        if (!actions_.empty()) actions_[0]->start(target);
    }

    // Children lasting 0.1 and 0.3, stepped by 0.25: the first returns 0.15, the second starts and
    // uses it up, and the result is 0. An empty sequence finishes on its first step and returns
    // dt.
    float step(float dt) override {
        if (done_) return dt;
        if (dt < 0.0f || !std::isfinite(dt)) dt = 0.0f;
        first_tick_ = false;
        elapsed_ += dt;
        float left = dt;
        while (current_ < actions_.size()) {
            Action* a = actions_[current_].get();
            const float l = a->step(left);
            if (target_ == nullptr) return 0.0f;  // stopped from inside a step
            if (!a->is_done()) return 0.0f;
            left = l;  // what the finished step did not use flows into the next
            if (++current_ < actions_.size()) actions_[current_]->start(target_);
        }
        done_ = true;
        return left;
    }

    bool is_done() const override { return done_; }

    void update(float t) override {
        // Driven by an easing wrapper: move forward to the eased position.
        const double want = static_cast<double>(t) * duration_;
        if (t == 1.0f) {
            // The extra 1e-5 carries the last child past its end despite float rounding.
            const double rest = static_cast<double>(duration_) - elapsed_;
            step(static_cast<float>(rest > 0.0 ? rest : 0.0) + 1e-5f);
            return;
        }
        // With a total of 2 and 0.5 elapsed, t 0.75 asks for 1.5 and steps by 1.0. A position
        // behind elapsed_ is ignored, as steps only move forward.
        if (want > elapsed_) step(static_cast<float>(want - elapsed_));
    }

    std::unique_ptr<Action> clone() const override {
        std::vector<std::unique_ptr<Action>> v;
        v.reserve(actions_.size());
        for (const auto& a : actions_) v.push_back(a->clone());
        return std::make_unique<Sequence>(std::move(v));
    }

private:
    std::vector<std::unique_ptr<Action>> actions_;
    std::size_t current_ = 0;
    bool done_ = false;
};

// ---- RepeatForever --------------------------------------------------------

class RepeatForever final : public Action {
public:
    explicit RepeatForever(std::unique_ptr<Action> inner) : inner_(std::move(inner)) {}

    void start(Node* target) override {
        Action::start(target);
        if (inner_) inner_->start(target);
    }

    // A body of 0.4 stepped by 1.0 returns 0.6, then 0.2 after a restart, and the second restart
    // uses that up. More than 1000 restarts in one step drop the remaining time.
    float step(float dt) override {
        if (!inner_ || target_ == nullptr) return 0.0f;
        float left = inner_->step(dt);
        int guard = 0;
        while (target_ != nullptr && inner_->is_done()) {
            // The restart precedes the zero-length check, so the next frame finds the body ready
            // to run.
            inner_->start(target_);
            // A zero-length body runs once a frame, not in an endless loop.
            if (!(inner_->duration() > 0.0f) || ++guard > 1000) break;
            left = inner_->step(left);
        }
        return 0.0f;
    }

    bool is_done() const override { return false; }
    std::unique_ptr<Action> clone() const override {
        return std::make_unique<RepeatForever>(inner_ ? inner_->clone() : nullptr);
    }
    float duration() const override { return std::numeric_limits<float>::infinity(); }

private:
    std::unique_ptr<Action> inner_;
};

// ---- Eased ----------------------------------------------------------------

class Eased final : public IntervalAction {
public:
    // The base is initialised before inner_, so the duration is read before the pointer is moved.
    Eased(std::unique_ptr<IntervalAction> inner, float (*curve)(float))
        : IntervalAction(inner ? inner->duration() : 0.0f),
          inner_(std::move(inner)),
          curve_(curve) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        if (inner_) inner_->start(target);
    }

    // The curve may return values below 0 or above 1, and these reach inner_ unchanged. A null
    // curve means plain linear progress.
    void update(float t) override {
        if (!inner_) return;
        if (t >= 1.0f)
            inner_->update(1.0f);  // the end value, exactly
        else
            inner_->update(curve_ != nullptr ? curve_(t) : t);
    }

    std::unique_ptr<Action> clone() const override {
        std::unique_ptr<IntervalAction> inner;
        if (inner_) {
            // clone returns an Action pointer, so ownership passes to inner only after the cast
            // succeeds; until then c would free the copy.
            std::unique_ptr<Action> c = inner_->clone();
            if (auto* ia = dynamic_cast<IntervalAction*>(c.get())) {
                (void)c.release();
                inner.reset(ia);
            }
        }
        return std::make_unique<Eased>(std::move(inner), curve_);
    }

private:
    std::unique_ptr<IntervalAction> inner_;
    float (*curve_)(float);
};

// ---- Animate --------------------------------------------------------------

class Animate final : public IntervalAction {
public:
    // size() is read for the base before frame_files is moved into frames_. A delay that is not
    // above 0, NaN included, gives length 0, so the first step shows the last frame.
    Animate(std::vector<std::string> frame_files, float delay_per_frame)
        : IntervalAction(static_cast<float>(frame_files.size()) *
                         (delay_per_frame > 0.0f ? delay_per_frame : 0.0f)),
          frames_(std::move(frame_files)),
          delay_(delay_per_frame > 0.0f ? delay_per_frame : 0.0f) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        // No frame has index -1, so a restarted animation sets its first image again.
        shown_ = -1;
    }

    void update(float t) override {
        if (frames_.empty() || target_ == nullptr) return;
        const int n = static_cast<int>(frames_.size());
        // With 4 frames, t 0.5 gives index 2. The small offset lets a product such as 2.99995
        // count as 3.
        int i =
            (t >= 1.0f) ? n - 1 : static_cast<int>(std::floor(t * static_cast<float>(n) + 1e-4f));
        if (i < 0) i = 0;
        if (i >= n) i = n - 1;
        if (i == shown_) return;
        shown_ = i;
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->set_texture(frames_[static_cast<std::size_t>(i)]);
    }

    std::unique_ptr<Action> clone() const override {
        return std::make_unique<Animate>(frames_, delay_);
    }

private:
    std::vector<std::string> frames_;
    float delay_;
    int shown_ = -1;
};

}  // namespace

// ---- easing ---------------------------------------------------------------

namespace ease {
// Passes the end and comes back: at t 0.5 it returns about 1.088. The guards make both ends exact.
float back_out(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float s = 1.70158f;
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}

// The two halves meet at 0.5. The curve is at about -0.1 for t 0.25 and about 1.1 for t 0.75.
float back_in_out(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float s = 1.70158f * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}
}  // namespace ease

// ---- factories --------------------------------------------------------------

namespace act {
std::unique_ptr<IntervalAction> delay(float seconds) { return std::make_unique<Delay>(seconds); }

std::unique_ptr<IntervalAction> call(std::function<void()> fn) {
    return std::make_unique<Call>(std::move(fn));
}

std::unique_ptr<IntervalAction> sequence(std::vector<std::unique_ptr<Action>> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}

// A null body is accepted and gives an action that does nothing and never ends.
std::unique_ptr<Action> repeat_forever(std::unique_ptr<Action> body) {
    return std::make_unique<RepeatForever>(std::move(body));
}

std::unique_ptr<IntervalAction> eased(float (*curve)(float),
                                      std::unique_ptr<IntervalAction> inner) {
    return std::make_unique<Eased>(std::move(inner), curve);
}

std::unique_ptr<IntervalAction> animate(std::vector<std::string> frame_files,
                                        float seconds_per_frame) {
    return std::make_unique<Animate>(std::move(frame_files), seconds_per_frame);
}
}  // namespace act

}  // namespace engine
