#pragma once
// Local pages are served at a host of our own, so every request of theirs can be answered from
// the resources: "http://lanternfold.invalid" followed by the absolute file path and the query.
// Addresses with a scheme are remote and loaded as given; only scheme-less and "file://"
// addresses become local (and only local pages get the bridge).
#include <string>
#include <string_view>

namespace Orlavane {

namespace LocalAddress {

constexpr std::string_view Origin = "http://lanternfold.invalid";

// The address a page is loaded from: address is split at every "?"; its first part (the path)
// is made absolute against the working folder when local. Empty for an empty path.
std::string ForPage(std::string_view address, const std::string& workingFolder);
// The path part of address up to its first "?" (what a browser keeps as its current path).
std::string_view PathPart(std::string_view address);
// Whether an address that a page loads lies at our host.
bool IsLocal(std::string_view url);
// The file path a local address names: percent-decoded, query and fragment dropped, made normal
// ("." and ".." folded). False for an address elsewhere or one that does not decode.
bool ToFilePath(std::string_view url, std::string& path);
// Whether address begins with a scheme ("http:", "about:", "data:" ...).
bool HasScheme(std::string_view address);

}

}
