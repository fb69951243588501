#pragma once
// How a player runs a level in 2D: right, with a jump wherever the 2D avatar comes up to a step or
// an edge, watched on the play trace frame by frame, on to the level's exit.
#include "PlayThrough.h"

#include <functional>
#include <string>
#include <vector>

namespace PlayThrough {

// A jump pressed once the 2D avatar, running right, has come to x (of the view, -1 to 1): pressed
// again until it leaves the ground (it may still be in the air), then held for hold seconds.
struct Jump {
    double x;
    double hold;
};

// Whether a trace line from first on starts with prefix.
inline bool SeenSince(const Game& game, std::size_t first, const char* prefix)
{
    const std::vector<std::string>& lines = game.Lines();
    for (std::size_t i = first; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Runs right through the jumps on to the exit's goal sound; false with what happened in failure.
inline bool RunToTheExit(Game& game, const std::vector<Jump>& jumps, std::string& failure)
{
    const std::size_t from = game.Lines().size();
    const auto died = [&] { return SeenSince(game, from, "Sound Death"); };
    const auto over = [&] { return died() || SeenSince(game, from, "Sound Play_goal"); };
    const auto x = [&] {
        double px = -2.0;
        double py = 0.0;
        double pz = 0.0;
        game.PlaceOf("Player2D", px, py, pz);
        return px;
    };
    // done() for a hold of seconds of the game's run, counted from its first call: after the keys
    // went down, on the frames written out by then.
    const auto lasting = [&game](double seconds, const std::function<bool()>& stop) {
        return [&game, seconds, stop, end = -1.0]() mutable {
            if (end < 0.0)
                end = game.RunSeconds() + seconds;
            return stop() || game.RunSeconds() >= end;
        };
    };
    const auto failed = [&](const std::string& what) {
        failure = what + " (the avatar at x " + std::to_string(x()) + "): " + failure;
        return false;
    };
    for (const Jump& jump : jumps) {
        // Right stays held through the jump.
        if (!game.HoldUntil(
                "d", [&] { return over() || x() >= jump.x; }, 30, failure, false))
            return failed("running right to " + std::to_string(jump.x));
        if (over())
            break;
        const std::size_t pressed = game.Lines().size();
        const auto jumped = [&] { return SeenSince(game, pressed, "Sound Jump"); };
        for (int tries = 0; !jumped() && !over(); ++tries) {
            if (tries == 20)
                return failed("no jump at " + std::to_string(jump.x));
            if (!game.HoldUntil("space", lasting(0.12, jumped), 5, failure))
                return failed("pressing jump");
            if (!jumped() && !game.HoldUntil("", lasting(0.05, jumped), 5, failure))
                return failed("between presses");
        }
        if (!game.HoldUntil("space", lasting(jump.hold, over), 5, failure))
            return failed("holding the jump from " + std::to_string(jump.x));
    }
    const bool reached = game.HoldUntil("d", over, 30, failure);
    if (died()) {
        failure = "the avatar died";
        return failed("running to the exit");
    }
    return reached || failed("running to the exit");
}

}
