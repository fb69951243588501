#pragma once
// The names of the messages a space sends to the objects listening on it.

namespace Orlavane::SpaceMessages {

// () a level has been built into the space.
inline constexpr const char* LevelLoaded = "LevelLoaded";
// (String name) an object of the space took a new name.
inline constexpr const char* NameChanged = "NameChanged";

}
