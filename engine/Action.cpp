#include "engine/Action.h"

#include <cmath>
#include <limits>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
// An interval ends once its accumulated time is within this of its duration.
constexpr double kEndEpsilon = 1e-6;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ---- Action / IntervalAction ----------------------------------------------

void Action::start(Node* target) { target_ = target; }

IntervalAction::IntervalAction(float duration)
    : duration_(std::isfinite(duration) && duration > 0.0f ? duration : 0.0f) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
    first_tick_ = true;
}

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

bool IntervalAction::is_done() const { return !first_tick_ && elapsed_ + kEndEpsilon >= duration_; }

// ---- MoveTo / MoveBy ------------------------------------------------------

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 to) { return std::make_unique<MoveTo>(duration, to); }
MoveTo::MoveTo(float duration, Vec2 to) : IntervalAction(duration), to_(to) {}

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    if (target != nullptr) from_ = target->position();
}

void MoveTo::update(float t) {
    if (target_ == nullptr) return;
    if (t == 1.0f) target_->set_position(to_);
    else target_->set_position(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

std::unique_ptr<Action> MoveTo::clone() const { return std::make_unique<MoveTo>(duration_, to_); }

std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) { return std::make_unique<MoveBy>(duration, delta); }
MoveBy::MoveBy(float duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    applied_ = {};
    if (target != nullptr) start_ = target->position();
}

void MoveBy::update(float t) {
    if (target_ == nullptr) return;
    // Whatever moved the node meanwhile (another move-by, a jump) is kept.
    const Vec2 mine = start_ + applied_;
    const Vec2 other = target_->position() - mine;
    applied_ = (t == 1.0f) ? delta_ : delta_ * t;
    const Vec2 p = start_ + applied_;
    target_->set_position(other == Vec2{} ? p : p + other);
}

std::unique_ptr<Action> MoveBy::clone() const { return std::make_unique<MoveBy>(duration_, delta_); }

// ---- ScaleTo --------------------------------------------------------------

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float s) { return std::make_unique<ScaleTo>(duration, s, s); }
std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::make_unique<ScaleTo>(duration, sx, sy);
}
ScaleTo::ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), to_x_(sx), to_y_(sy) {}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    if (target != nullptr) {
        from_x_ = target->scale_x();
        from_y_ = target->scale_y();
    }
}

void ScaleTo::update(float t) {
    if (target_ == nullptr) return;
    if (t == 1.0f) target_->set_scale(to_x_, to_y_);
    else target_->set_scale(lerp(from_x_, to_x_, t), lerp(from_y_, to_y_, t));
}

std::unique_ptr<Action> ScaleTo::clone() const { return std::make_unique<ScaleTo>(duration_, to_x_, to_y_); }

// ---- RotateTo / RotateBy --------------------------------------------------

std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_unique<RotateTo>(duration, degrees);
}
RotateTo::RotateTo(float duration, float degrees) : IntervalAction(duration), to_(degrees) {}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    if (target != nullptr) from_ = target->rotation();
}

void RotateTo::update(float t) {
    if (target_ == nullptr) return;
    if (t == 1.0f) {
        target_->set_rotation(to_);
        return;
    }
    // The short way round, ending on exactly the asked angle.
    float diff = std::fmod(to_ - from_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    target_->set_rotation(from_ + diff * t);
}

std::unique_ptr<Action> RotateTo::clone() const { return std::make_unique<RotateTo>(duration_, to_); }

std::unique_ptr<RotateBy> RotateBy::create(float duration, float delta_degrees) {
    return std::make_unique<RotateBy>(duration, delta_degrees);
}
RotateBy::RotateBy(float duration, float delta) : IntervalAction(duration), delta_(delta) {}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    if (target != nullptr) from_ = target->rotation();
}

void RotateBy::update(float t) {
    if (target_ == nullptr) return;
    target_->set_rotation(t == 1.0f ? from_ + delta_ : from_ + delta_ * t);
}

std::unique_ptr<Action> RotateBy::clone() const { return std::make_unique<RotateBy>(duration_, delta_); }

// ---- FadeTo ---------------------------------------------------------------

std::unique_ptr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    return std::make_unique<FadeTo>(duration, opacity);
}
FadeTo::FadeTo(float duration, std::uint8_t opacity) : IntervalAction(duration), to_(opacity) {}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    if (target != nullptr) from_ = target->opacity();
}

void FadeTo::update(float t) {
    if (target_ == nullptr) return;
    if (t == 1.0f) {
        target_->set_opacity(to_);
        return;
    }
    float v = std::round(lerp(static_cast<float>(from_), static_cast<float>(to_), t));
    v = std::fmin(255.0f, std::fmax(0.0f, v));
    target_->set_opacity(static_cast<std::uint8_t>(v));
}

std::unique_ptr<Action> FadeTo::clone() const { return std::make_unique<FadeTo>(duration_, to_); }

// ---- DelayTime, Show, Hide, CallFunc --------------------------------------

std::unique_ptr<DelayTime> DelayTime::create(float duration) { return std::make_unique<DelayTime>(duration); }
DelayTime::DelayTime(float duration) : IntervalAction(duration) {}
void DelayTime::update(float) {}
std::unique_ptr<Action> DelayTime::clone() const { return std::make_unique<DelayTime>(duration_); }

std::unique_ptr<Show> Show::create() { return std::make_unique<Show>(); }
Show::Show() : IntervalAction(0.0f) {}
void Show::update(float) {
    if (target_ != nullptr) target_->set_visible(true);
}
std::unique_ptr<Action> Show::clone() const { return std::make_unique<Show>(); }

std::unique_ptr<Hide> Hide::create() { return std::make_unique<Hide>(); }
Hide::Hide() : IntervalAction(0.0f) {}
void Hide::update(float) {
    if (target_ != nullptr) target_->set_visible(false);
}
std::unique_ptr<Action> Hide::clone() const { return std::make_unique<Hide>(); }

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
CallFunc::CallFunc(std::function<void()> fn) : IntervalAction(0.0f), fn_(std::move(fn)) {}

void CallFunc::start(Node* target) {
    IntervalAction::start(target);
    called_ = false;
}

void CallFunc::update(float) {
    if (called_) return;
    called_ = true;
    if (fn_) fn_();
}

std::unique_ptr<Action> CallFunc::clone() const { return std::make_unique<CallFunc>(fn_); }

// ---- Sequence -------------------------------------------------------------

namespace {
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
}  // namespace

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<Action>> actions) {
    return std::make_unique<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<std::unique_ptr<Action>> actions) : IntervalAction(0.0f) {
    actions_ = without_nulls(std::move(actions));
    const float d = total_duration(actions_);
    duration_ = std::isfinite(d) ? d : std::numeric_limits<float>::infinity();
}

void Sequence::start(Node* target) {
    IntervalAction::start(target);
    current_ = 0;
    done_ = false;
    if (!actions_.empty()) actions_[0]->start(target);
}

float Sequence::step(float dt) {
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

bool Sequence::is_done() const { return done_; }

void Sequence::update(float t) {
    // Driven by an easing wrapper: move forward to the eased position.
    const double want = static_cast<double>(t) * duration_;
    if (t == 1.0f) {
        const double rest = static_cast<double>(duration_) - elapsed_;
        step(static_cast<float>(rest > 0.0 ? rest : 0.0) + 1e-5f);
        return;
    }
    if (want > elapsed_) step(static_cast<float>(want - elapsed_));
}

std::unique_ptr<Action> Sequence::clone() const {
    std::vector<std::unique_ptr<Action>> v;
    v.reserve(actions_.size());
    for (const auto& a : actions_) v.push_back(a->clone());
    return std::make_unique<Sequence>(std::move(v));
}

// ---- RepeatForever --------------------------------------------------------

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<Action> inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
}
RepeatForever::RepeatForever(std::unique_ptr<Action> inner) : inner_(std::move(inner)) {}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}

float RepeatForever::step(float dt) {
    if (!inner_ || target_ == nullptr) return 0.0f;
    float left = inner_->step(dt);
    int guard = 0;
    while (target_ != nullptr && inner_->is_done()) {
        inner_->start(target_);
        // A zero-length body runs once a frame, not in an endless loop.
        if (!(inner_->duration() > 0.0f) || ++guard > 1000) break;
        left = inner_->step(left);
    }
    return 0.0f;
}

std::unique_ptr<Action> RepeatForever::clone() const {
    return std::make_unique<RepeatForever>(inner_ ? inner_->clone() : nullptr);
}

float RepeatForever::duration() const { return std::numeric_limits<float>::infinity(); }

// ---- easing ---------------------------------------------------------------

namespace ease {
float back_out(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float s = 1.70158f;
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}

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

EaseAction::EaseAction(std::unique_ptr<IntervalAction> inner, float (*curve)(float))
    : IntervalAction(inner ? inner->duration() : 0.0f), inner_(std::move(inner)), curve_(curve) {}

void EaseAction::start(Node* target) {
    IntervalAction::start(target);
    if (inner_) inner_->start(target);
}

void EaseAction::update(float t) {
    if (!inner_) return;
    if (t >= 1.0f) inner_->update(1.0f);  // the end value, exactly
    else inner_->update(curve_ != nullptr ? curve_(t) : t);
}

std::unique_ptr<Action> EaseAction::clone() const {
    std::unique_ptr<IntervalAction> inner;
    if (inner_) {
        std::unique_ptr<Action> c = inner_->clone();
        if (auto* ia = dynamic_cast<IntervalAction*>(c.get())) {
            (void)c.release();
            inner.reset(ia);
        }
    }
    return std::make_unique<EaseAction>(std::move(inner), curve_);
}

std::unique_ptr<EaseAction> ease_back_out(std::unique_ptr<IntervalAction> inner) {
    return std::make_unique<EaseAction>(std::move(inner), &ease::back_out);
}
std::unique_ptr<EaseAction> ease_back_in_out(std::unique_ptr<IntervalAction> inner) {
    return std::make_unique<EaseAction>(std::move(inner), &ease::back_in_out);
}

// ---- Animate --------------------------------------------------------------

std::unique_ptr<Animate> Animate::create(std::vector<std::string> frame_files, float delay_per_frame) {
    return std::make_unique<Animate>(std::move(frame_files), delay_per_frame);
}

Animate::Animate(std::vector<std::string> frame_files, float delay_per_frame)
    : IntervalAction(static_cast<float>(frame_files.size()) * (delay_per_frame > 0.0f ? delay_per_frame : 0.0f)),
      frames_(std::move(frame_files)),
      delay_(delay_per_frame > 0.0f ? delay_per_frame : 0.0f) {}

void Animate::start(Node* target) {
    IntervalAction::start(target);
    shown_ = -1;
}

void Animate::update(float t) {
    if (frames_.empty() || target_ == nullptr) return;
    const int n = static_cast<int>(frames_.size());
    int i = (t >= 1.0f) ? n - 1 : static_cast<int>(std::floor(t * static_cast<float>(n) + 1e-4f));
    if (i < 0) i = 0;
    if (i >= n) i = n - 1;
    if (i == shown_) return;
    shown_ = i;
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->set_texture(frames_[static_cast<std::size_t>(i)]);
}

std::unique_ptr<Action> Animate::clone() const { return std::make_unique<Animate>(frames_, delay_); }

}  // namespace engine
