#pragma once
// Timed actions run by nodes. Every action is built by one of the factories
// in engine::act (tweens, delay, show/hide, call, sequence, repeat, easing,
// frame animation). Every action ends on exactly its target value (a
// scale-to 1 leaves exactly 1.0f), whatever the frame step.
//
// A property tween animates one property of a node through its getter and
// setter. A new animated property is one line,
//     using Skew = NodeProperty<float, &Node::skew, &Node::set_skew>;
// and then act::to<Skew>(0.5f, 10.0f) or act::by<Skew>(0.5f, 10.0f).

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

class Action {
public:
    virtual ~Action() = default;
    /// Called once when the action starts on `target`.
    virtual void start(Node* target);
    /// Advances by dt seconds. Returns the part of dt left over once the
    /// action finished (0 while it is still running).
    virtual float step(float dt) = 0;
    virtual bool is_done() const = 0;
    /// Fresh copy in its initial state (for sequences and repeats).
    virtual std::unique_ptr<Action> clone() const = 0;
    /// Total duration; infinity for repeat-forever.
    virtual float duration() const = 0;
    Node* target() const { return target_; }

    void set_tag(int t) { tag_ = t; }
    int tag() const { return tag_; }

protected:
    Action() = default;
    friend class ActionManager;
    Node* target_ = nullptr;
    int tag_ = -1;
};

/// An action of fixed duration whose progress t runs 0..1.
class IntervalAction : public Action {
public:
    void start(Node* target) override;
    float step(float dt) override;
    bool is_done() const override;
    float duration() const override { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }
    /// Applies progress t in [0, 1] (beyond, while an easing overshoots);
    /// update(1) must set the exact end value.
    virtual void update(float t) = 0;

protected:
    explicit IntervalAction(float duration);
    float duration_;
    double elapsed_ = 0.0;  // accumulated in double so long runs end on time
    bool first_tick_ = true;
};

// ---- animated properties ---------------------------------------------------

/// What a property tween needs of a property: read it, write it, and blend
/// two of its values at progress t.
template <class P>
concept TweenProperty = requires(Node& n, const Node& cn, typename P::value_type v, float t) {
    { P::get(cn) } -> std::convertible_to<typename P::value_type>;
    P::set(n, v);
    { P::between(v, v, t) } -> std::convertible_to<typename P::value_type>;
};

/// Values a by-tween can add a part of: floats and vectors.
template <class T>
concept Additive = std::regular<T> && requires(T a, float t) {
    { a + a } -> std::same_as<T>;
    { a - a } -> std::same_as<T>;
    { a* t } -> std::same_as<T>;
};

namespace property {
/// Straight-line blend from `from` to `to`.
template <class T>
T blend(T from, T to, float t) {
    return from + (to - from) * t;
}
/// Opacity steps: rounded to the nearest level, kept in 0..255.
template <>
std::uint8_t blend<std::uint8_t>(std::uint8_t from, std::uint8_t to, float t);
/// On/off switches when the tween ends.
template <>
bool blend<bool>(bool from, bool to, float t);
/// Angles in degrees turn the short way round.
float short_turn(float from, float to, float t);
}  // namespace property

/// A property of every node, as its getter/setter pair (and how its values
/// blend, when not in a straight line).
template <class T, T (Node::*Get)() const, void (Node::*Set)(T),
          T (*Blend)(T, T, float) = &property::blend<T>>
struct NodeProperty {
    using value_type = T;
    static T get(const Node& n) { return (n.*Get)(); }
    static void set(Node& n, T v) { (n.*Set)(v); }
    static T between(T from, T to, float t) { return Blend(from, to, t); }
};

namespace property {
using Position = NodeProperty<Vec2, &Node::position, &Node::set_position>;
using Rotation = NodeProperty<float, &Node::rotation, &Node::set_rotation, &short_turn>;
using Opacity = NodeProperty<std::uint8_t, &Node::opacity, &Node::set_opacity>;
using Visible = NodeProperty<bool, &Node::is_visible, &Node::set_visible>;
/// Both scale axes as one value, so a uniform scale-to blends each axis from
/// where it stood.
using Scale = NodeProperty<Vec2, &Node::scale, &Node::set_scale>;
}  // namespace property

namespace detail {
/// Tween of P from its value at start to a fixed end value.
template <TweenProperty P>
class TweenTo final : public IntervalAction {
public:
    using T = typename P::value_type;
    TweenTo(float duration, T to) : IntervalAction(duration), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        if (target != nullptr) from_ = P::get(*target);
    }
    void update(float t) override {
        if (target_ != nullptr) P::set(*target_, t == 1.0f ? to_ : P::between(from_, to_, t));
    }
    std::unique_ptr<Action> clone() const override {
        return std::make_unique<TweenTo>(duration_, to_);
    }

private:
    T from_{};
    T to_;
};

/// Tween of P by a delta. Several by-tweens may run side by side on one node;
/// each adds its own part, and whatever else changed the value meanwhile is
/// kept, so they compose (the settings row relies on it).
template <TweenProperty P>
requires Additive<typename P::value_type>
class TweenBy final : public IntervalAction {
public:
    using T = typename P::value_type;
    TweenBy(float duration, T delta) : IntervalAction(duration), delta_(delta) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        applied_ = T{};
        if (target != nullptr) start_ = P::get(*target);
    }
    void update(float t) override {
        if (target_ == nullptr) return;
        const T other = P::get(*target_) - (start_ + applied_);
        applied_ = (t == 1.0f) ? delta_ : delta_ * t;
        const T mine = start_ + applied_;
        P::set(*target_, other == T{} ? mine : mine + other);  // alone, the end is exact
    }
    std::unique_ptr<Action> clone() const override {
        return std::make_unique<TweenBy>(duration_, delta_);
    }

private:
    T delta_;
    T applied_{};
    T start_{};
};
}  // namespace detail

/// Penner easing curves, as pure functions of t in [0, 1].
namespace ease {
float back_out(float t);
float back_in_out(float t);
}  // namespace ease

/// The one way to build an action.
namespace act {
/// Tweens P from its value at start to `value`.
template <TweenProperty P>
std::unique_ptr<IntervalAction> to(float seconds, typename P::value_type value) {
    return std::make_unique<detail::TweenTo<P>>(seconds, value);
}
/// Tweens P by `delta` from its value at start.
template <TweenProperty P>
requires Additive<typename P::value_type> std::unique_ptr<IntervalAction> by(
    float seconds, typename P::value_type delta) {
    return std::make_unique<detail::TweenBy<P>>(seconds, delta);
}

inline std::unique_ptr<IntervalAction> move_to(float seconds, Vec2 p) {
    return to<property::Position>(seconds, p);
}
inline std::unique_ptr<IntervalAction> move_by(float seconds, Vec2 d) {
    return by<property::Position>(seconds, d);
}
inline std::unique_ptr<IntervalAction> scale_to(float seconds, float s) {
    return to<property::Scale>(seconds, {s, s});
}
inline std::unique_ptr<IntervalAction> scale_to(float seconds, float sx, float sy) {
    return to<property::Scale>(seconds, {sx, sy});
}
/// Degrees, the short way round.
inline std::unique_ptr<IntervalAction> rotate_to(float seconds, float deg) {
    return to<property::Rotation>(seconds, deg);
}
inline std::unique_ptr<IntervalAction> rotate_by(float seconds, float deg) {
    return by<property::Rotation>(seconds, deg);
}
inline std::unique_ptr<IntervalAction> fade_to(float seconds, std::uint8_t o) {
    return to<property::Opacity>(seconds, o);
}
inline std::unique_ptr<IntervalAction> show() { return to<property::Visible>(0.0f, true); }
inline std::unique_ptr<IntervalAction> hide() { return to<property::Visible>(0.0f, false); }

/// Waits `seconds`, doing nothing.
std::unique_ptr<IntervalAction> delay(float seconds);
/// Calls `fn` once, instantly.
std::unique_ptr<IntervalAction> call(std::function<void()> fn);

/// Runs `steps` one after another (null steps are skipped); leftover time of
/// a finished step flows into the next, so repeats do not drift.
std::unique_ptr<IntervalAction> sequence(std::vector<std::unique_ptr<Action>> steps);
template <class... A>
std::unique_ptr<IntervalAction> sequence(std::unique_ptr<A>... steps) {
    std::vector<std::unique_ptr<Action>> v;
    v.reserve(sizeof...(A));
    (v.push_back(std::move(steps)), ...);
    return sequence(std::move(v));
}

/// Restarts `body` forever (never done).
std::unique_ptr<Action> repeat_forever(std::unique_ptr<Action> body);

/// Runs `inner` with its progress remapped by `curve` (an engine::ease
/// function); the end value stays exact.
std::unique_ptr<IntervalAction> eased(float (*curve)(float), std::unique_ptr<IntervalAction> inner);

/// Frame animation: shows each image in turn for `seconds_per_frame` (on a
/// Sprite target, images loaded through the texture cache). Wrap it in
/// repeat_forever to loop.
std::unique_ptr<IntervalAction> animate(std::vector<std::string> frame_files,
                                        float seconds_per_frame);
}  // namespace act

}  // namespace engine
