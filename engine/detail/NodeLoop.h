#pragma once
// Engine internals: what a node asks of the director's frame loop (its
// timers, its actions, its per-frame update, its touch claims, and a grave
// for nodes removed while a callback runs). The director's own state stays
// behind these calls. Not for game code.

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/Node.h"

namespace engine {

class Action;

namespace detail::node_loop {

/// A node being destroyed leaves every part of the loop (nothing to do once
/// the director is gone).
void forget(Node& node);
/// A node leaving the graph: its timers, actions and update stop.
void stop(Node& node);
/// Takes a node removed from the graph: destroyed at once when no callback
/// or frame is under way, else at the end of it.
void bury(std::unique_ptr<Node> node);
/// Whether `root` is the running scene.
bool is_running_scene(const Node& root);

/// Starts `action` on `node`: an action started during a frame takes its
/// first step on the next one.
Action* run_action(Node& node, std::unique_ptr<Action> action);
void stop_action(Node& node, Action* action);
void stop_all_actions(Node& node);
std::size_t running_actions(const Node& node);

void schedule(Node& node, std::string_view key, double delay, Node::TimerCallback fn);
bool is_scheduled(const Node& node, std::string_view key);
void unschedule(Node& node, std::string_view key);
void unschedule_all(Node& node);

/// Adds `node` to the nodes updated every frame, or takes it off.
void set_updating(Node& node, bool on);
/// Drops the touches `node` claimed.
void forget_claims(Node& node);
/// Whether a callback or a frame is under way (a listener removed now may be
/// the one running).
bool busy();

}  // namespace detail::node_loop

}  // namespace engine
