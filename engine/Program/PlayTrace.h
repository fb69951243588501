#pragma once
// For play-through runs (LF_PLAY_TRACE set to a non-empty value): one line on standard output for
// each thing a player would notice, so a driver outside the program can wait on them:
//   Level <name>                  a level has begun in "MainSpace"
//   Mode 2D | Mode 3D             the game switched between the two modes
//   Completed <name>              the save data gained a completed level
//   Sound <event>                 a sound event was posted
//   AudioParam <name> <value>     a game parameter was set
//   Page <object> <message>       a page sent the engine one of the messages a player causes
//   Hud <seconds> <text>          the HUD was told to show a hint for that long
//   Trigger <object> <text>       a trigger volume ran its text ("-" for an unnamed object)
//   Surface <object>              the avatar stands on another object ("-" for none)
//   Paused yes | Paused no        the main space's clock stopped or went on
//   At <name> <x> <y> <z>         where a named object is, every 30 frames while it exists
//   Size <name> <x> <y>           the avatar's size on the wall, when it appears and when it changes
//   Keys <code> ...               the codes of the keys held, when they change (none: "Keys")
//   Clock <frame> <game> <run>    after every frame: the frames so far, and the seconds the main
//                                 space's clock has stepped (a frame's step is at most
//                                 TimeSpace::MaxStep), without its paused frames (game) and with
//                                 them (run)
// Main thread only.
#include "Containers/String.h"
#include "Meta/PrimitiveTypes.h"

#include <deque>
#include <set>
#include <string>

namespace Orlavane {

class Engine;

class PlayTrace {
public:
    // The engine listens for sound events on itself and for page messages on the page objects,
    // those made later from the frame they appear.
    explicit PlayTrace(Engine& engine);

    // Compares the game's state with the last frame's and prints what changed.
    void AfterFrame();

private:
    void ListenToNewPages();

    Engine& m_engine;
    // The labels the page listeners print; a deque keeps each where its listener points.
    std::deque<std::string> m_pageLabels;
    // The ids of the page objects listened to.
    std::set<u32> m_heardPages;
    bool m_paused = false;
    String m_level;
    bool m_in2D = false;
    std::size_t m_completed = 0;
    std::string m_surface = "-";
    // The held keys' codes last printed, each after a space.
    std::string m_keys;
    // The avatar's size last printed; zero while there is none.
    float m_avatarWidth = 0.0f;
    float m_avatarHeight = 0.0f;
    unsigned m_frame = 0;
    // The main space's steps so far, in seconds: game ones stand still while it is paused.
    double m_gameSeconds = 0.0;
    double m_runSeconds = 0.0;
};

// The trace when LF_PLAY_TRACE asks for one; false otherwise.
bool PlayTraceWanted();

}
