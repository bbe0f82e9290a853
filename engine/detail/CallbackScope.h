#pragma once
// Engine internals: the mark an engine callback (an event, a timer, an
// action, an update, a draw) leaves on the stack while it runs. Not for game
// code.

namespace engine {

namespace detail {

/// Scene switches and node destructions requested inside wait until the
/// outermost scope returns.
class CallbackScope {
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    bool counted_;
};

}  // namespace detail

}  // namespace engine
