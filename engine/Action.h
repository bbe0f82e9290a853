#pragma once
// Timed actions run by nodes. Every action ends on exactly its target value
// (a scale-to 1 leaves exactly 1.0f), whatever the frame step.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Node;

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
    friend class ActionManager;
    Node* target_ = nullptr;
    int tag_ = -1;
};

/// An action of fixed duration whose progress t runs 0..1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration);
    void start(Node* target) override;
    float step(float dt) override;
    bool is_done() const override;
    float duration() const override { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }
    /// Applies progress t in [0, 1]; update(1) must set the exact end value.
    virtual void update(float t) = 0;

protected:
    float duration_;
    double elapsed_ = 0.0;  // accumulated in double so long runs end on time
    bool first_tick_ = true;
};

class MoveTo : public IntervalAction {
public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 to);
    MoveTo(float duration, Vec2 to);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    Vec2 from_, to_;
};

/// Relative move. Several moves-by may run side by side on one node; each adds
/// its own delta, so they compose (the settings row relies on it).
class MoveBy : public IntervalAction {
public:
    static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    Vec2 delta_;
    Vec2 applied_;
    Vec2 start_;
};

class ScaleTo : public IntervalAction {
public:
    static std::unique_ptr<ScaleTo> create(float duration, float s);
    static std::unique_ptr<ScaleTo> create(float duration, float sx, float sy);
    ScaleTo(float duration, float sx, float sy);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    float from_x_ = 0, from_y_ = 0, to_x_, to_y_;
};

class RotateTo : public IntervalAction {
public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    float from_ = 0, to_;
};

class RotateBy : public IntervalAction {
public:
    static std::unique_ptr<RotateBy> create(float duration, float delta_degrees);
    RotateBy(float duration, float delta);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    float from_ = 0, delta_;
};

class FadeTo : public IntervalAction {
public:
    static std::unique_ptr<FadeTo> create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    std::uint8_t from_ = 0, to_;
};

class DelayTime : public IntervalAction {
public:
    static std::unique_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration);
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

/// Instant actions (duration 0).
class Show : public IntervalAction {
public:
    static std::unique_ptr<Show> create();
    Show();
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

class Hide : public IntervalAction {
public:
    static std::unique_ptr<Hide> create();
    Hide();
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

class CallFunc : public IntervalAction {
public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    std::function<void()> fn_;
    bool called_ = false;
};

/// Runs its actions one after another; leftover time of a finished step
/// flows into the next, so repeats do not drift.
class Sequence : public IntervalAction {
public:
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<Action>> actions);
    template <class... A>
    static std::unique_ptr<Sequence> make(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<Action>> v;
        (v.push_back(std::move(actions)), ...);
        return create(std::move(v));
    }
    explicit Sequence(std::vector<std::unique_ptr<Action>> actions);
    void start(Node* target) override;
    float step(float dt) override;
    bool is_done() const override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    std::vector<std::unique_ptr<Action>> actions_;
    std::size_t current_ = 0;
    bool done_ = false;
};

/// Restarts its inner action forever (never done).
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<Action> inner);
    explicit RepeatForever(std::unique_ptr<Action> inner);
    void start(Node* target) override;
    float step(float dt) override;
    bool is_done() const override { return false; }
    std::unique_ptr<Action> clone() const override;
    float duration() const override;
private:
    std::unique_ptr<Action> inner_;
};

/// Penner easing curves, as pure functions of t in [0, 1].
namespace ease {
float back_out(float t);
float back_in_out(float t);
}  // namespace ease

/// Wraps an interval action and remaps its progress with an easing curve.
class EaseAction : public IntervalAction {
public:
    EaseAction(std::unique_ptr<IntervalAction> inner, float (*curve)(float));
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    std::unique_ptr<IntervalAction> inner_;
    float (*curve_)(float);
};

std::unique_ptr<EaseAction> ease_back_out(std::unique_ptr<IntervalAction> inner);
std::unique_ptr<EaseAction> ease_back_in_out(std::unique_ptr<IntervalAction> inner);

/// Frame animation: shows each image in turn for `delay_per_frame` seconds
/// (on a Sprite target, images loaded through the texture cache). Wrap it in
/// RepeatForever to loop.
class Animate : public IntervalAction {
public:
    static std::unique_ptr<Animate> create(std::vector<std::string> frame_files, float delay_per_frame);
    Animate(std::vector<std::string> frame_files, float delay_per_frame);
    void start(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
private:
    std::vector<std::string> frames_;
    float delay_;
    int shown_ = -1;
};

}  // namespace engine
