#pragma once
// The script every document runs before its own: in a local frame it takes the bridge binding
// out of sight and defines the twelve window functions over it; elsewhere it only removes the
// binding. In every frame it makes drop-down lists open inside the page. The getters answer from a mirror of engine values built into the script and replaced
// whenever the values change.
#include <string>

namespace Orlavane {

namespace PageBootstrap {

// The name of the binding the browser adds to every context.
constexpr const char* BindingName = "__lanternfoldBridge";

// The script with mirrorJson (an object of the getters' values) as its first mirror.
std::string Source(const std::string& mirrorJson);
// The expression that replaces the mirror in a running document.
std::string MirrorUpdate(const std::string& mirrorJson);
// The expression that calls page listener listenerId with argumentsJson (a bridge-form array).
std::string Deliver(int listenerId, const std::string& argumentsJson);
// The expression that lets the page drop listener listenerId.
std::string Forget(int listenerId);

}

}
