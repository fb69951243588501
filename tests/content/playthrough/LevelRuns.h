#pragma once
// How a player runs a level in 2D: right, with a jump wherever the 2D avatar comes up to a step or
// an edge, watched on the play trace frame by frame, on to the level's exit.
#include "PlayThrough.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace PlayThrough {

// A jump that leaves the ground where the 2D avatar, running right, comes to x (of the view, -1 to
// 1): pressed as it is about to, again until it jumps (it may still be in the air), then held for
// hold seconds.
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
    // The avatar's newest x, how far it came in the frame before, and whether it stands (its height
    // the same in both).
    const auto place = [&game](double& x, double& step, bool* standing = nullptr) {
        const std::vector<std::string>& lines = game.Lines();
        double seen[2][2] = {{-2.0, -2.0}, {-2.0, -3.0}};
        int found = 0;
        for (auto line = lines.rbegin(); line != lines.rend() && found < 2; ++line)
            if (std::sscanf(line->c_str(), "At Player2D %lf %lf", &seen[found][0], &seen[found][1]) == 2)
                ++found;
        x = seen[0][0];
        step = found == 2 ? seen[0][0] - seen[1][0] : 0.0;
        if (standing)
            *standing = found == 2 && std::abs(seen[0][1] - seen[1][1]) < 1e-4;
    };
    const auto x = [&] {
        double at = 0.0;
        double step = 0.0;
        place(at, step);
        return at;
    };
    // Where the avatar will be once a press reaches the game: two frames on at its pace, as the
    // driver's key takes a frame or two to arrive, more of the way at a low frame rate.
    const auto ahead = [&] {
        double at = 0.0;
        double step = 0.0;
        place(at, step);
        return at + 2.0 * std::max(step, 0.0);
    };
    // A press in the air is lost: it is pressed once the avatar stands.
    const auto standing = [&] {
        double at = 0.0;
        double step = 0.0;
        bool stands = false;
        place(at, step, &stands);
        return stands;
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
                "d", [&] { return over() || (ahead() >= jump.x && standing()); }, 30, failure, false))
            return failed("running right to " + std::to_string(jump.x));
        if (over())
            break;
        const std::size_t pressed = game.Lines().size();
        const auto jumped = [&] { return SeenSince(game, pressed, "Sound Jump"); };
        for (int tries = 0; !jumped() && !over(); ++tries) {
            if (tries == 20)
                return failed("no jump at " + std::to_string(jump.x));
            // Held on once it jumps: a second press would jump again off its first step.
            if (!game.HoldUntil("space", lasting(0.12, jumped), 5, failure, false))
                return failed("pressing jump");
            if (jumped())
                break;
            game.Release("space");
            if (!game.HoldUntil("", lasting(0.05, jumped), 5, failure))
                return failed("between presses");
        }
        const bool held = game.HoldUntil("", lasting(jump.hold, over), 5, failure);
        game.Release("space");
        if (!held)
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
