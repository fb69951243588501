#pragma once
// The names of the messages the runtime sends for layers above it, and of those sent on the
// engine's messager for the game's audio: sent by game play and the main loop, heard by the audio
// system (which sits above their senders) and the play trace.

namespace Orlavane::EngineMessages {

// (StringRange event) posts a sound event on the global object; "AudioEventStr" takes a String.
inline constexpr const char* AudioEvent = "AudioEvent";
inline constexpr const char* AudioEventStr = "AudioEventStr";
// (StringRange name, value) sets a global game parameter.
inline constexpr const char* AudioParam = "AudioParam";

// To the HUD page's object, every frame statistics are due: (Array<float> times) each system's
// share of the frame and (Array<String> names) their names.
inline constexpr const char* SystemTimes = "SystemTimes";
inline constexpr const char* SystemNames = "SystemNames";

}
