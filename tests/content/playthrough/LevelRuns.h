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

// The 2D avatar on the play trace, from the moment it is made on: where it is, how it moves and
// what has happened to it since.
class AvatarRun {
public:
    explicit AvatarRun(Game& game) : m_game(game), m_from(game.Lines().size()) {}

    bool Died() const { return SeenSince(m_game, m_from, "Sound Death"); }
    bool Over() const { return Died() || SeenSince(m_game, m_from, "Sound Play_goal"); }

    // Runs right through the jumps, right still held after the last one's hold; false with what
    // happened in failure. It ends early, and well, when the avatar dies or reaches a goal.
    bool Jumps(const std::vector<Jump>& jumps, std::string& failure)
    {
        const auto ahead = [&] { return Ahead(); };
        // done() for a hold of seconds of the game's run, counted from its first call: after the
        // keys went down, on the frames written out by then.
        const auto lasting = [this](double seconds, const std::function<bool()>& stop) {
            return [this, seconds, stop, end = -1.0]() mutable {
                if (end < 0.0)
                    end = m_game.RunSeconds() + seconds;
                return stop() || m_game.RunSeconds() >= end;
            };
        };
        for (const Jump& jump : jumps) {
            // Right stays held through the jump. An avatar already there, as one that enters a level
            // near its first edge, jumps from where it stands, right pressed with the jump.
            const char* run = ahead() >= jump.x ? "" : "d";
            if (!m_game.HoldUntil(
                    run, [&] { return Over() || (ahead() >= jump.x && Standing()); }, 30, failure, false))
                return Failed("running right to " + std::to_string(jump.x), failure);
            if (Over())
                break;
            const std::size_t pressed = m_game.Lines().size();
            const auto jumped = [&] { return SeenSince(m_game, pressed, "Sound Jump"); };
            for (int tries = 0; !jumped() && !Over(); ++tries) {
                if (tries == 20)
                    return Failed("no jump at " + std::to_string(jump.x), failure);
                // Held on once it jumps: a second press would jump again off its first step.
                if (!m_game.HoldUntil("d space", lasting(0.12, jumped), 5, failure, false))
                    return Failed("pressing jump", failure);
                if (jumped())
                    break;
                m_game.Release("space");
                if (!m_game.HoldUntil("", lasting(0.05, jumped), 5, failure))
                    return Failed("between presses", failure);
            }
            const bool held = m_game.HoldUntil("", lasting(jump.hold, [this] { return Over(); }), 5, failure);
            m_game.Release("space");
            if (!held)
                return Failed("holding the jump from " + std::to_string(jump.x), failure);
        }
        return true;
    }

    // Runs right on to the exit's goal sound; false with what happened in failure.
    bool ToTheExit(std::string& failure)
    {
        const bool reached = m_game.HoldUntil(
            "d", [this] { return Over(); }, 30, failure);
        if (Died()) {
            failure = "the avatar died";
            return Failed("running to the exit", failure);
        }
        return reached || Failed("running to the exit", failure);
    }

    // Runs on until the avatar will be at x (of the view), lets go of right there and waits until it
    // stands still; false when it dies first. Let go in the air, it comes down there.
    bool StopAt(double x, std::string& failure)
    {
        const bool came = m_game.HoldUntil(
            "d", [&] { return Died() || Ahead() >= x; }, 10, failure);
        const auto still = [this] {
            double at = 0.0;
            double step = 0.0;
            Place(at, step);
            return Died() || (Standing() && step == 0.0);
        };
        if (!came || !m_game.HoldUntil("", still, 10, failure) || Died()) {
            failure = Died() ? "the avatar died" : failure;
            return Failed("stopping at " + std::to_string(x), failure);
        }
        return true;
    }

    // The avatar's newest x (of the view, -1 to 1).
    double X() const
    {
        double at = 0.0;
        double step = 0.0;
        Place(at, step);
        return at;
    }

private:
    // The avatar's newest x, how far it came in the frame before, and whether it stands (its height
    // the same in both), from the lines since the run began: a place from before, as the Finale's
    // ride moves the avatar between two 2D spells, would give it a pace it does not have.
    void Place(double& x, double& step, bool* standing = nullptr) const
    {
        const std::vector<std::string>& lines = m_game.Lines();
        double seen[2][2] = {{-2.0, -2.0}, {-2.0, -3.0}};
        int found = 0;
        for (std::size_t i = lines.size(); i > m_from && found < 2; --i)
            if (std::sscanf(lines[i - 1].c_str(), "At Player2D %lf %lf", &seen[found][0], &seen[found][1]) == 2)
                ++found;
        x = seen[0][0];
        step = found == 2 ? seen[0][0] - seen[1][0] : 0.0;
        if (standing)
            *standing = found == 2 && std::abs(seen[0][1] - seen[1][1]) < 1e-4;
    }
    // Where the avatar will be once a press reaches the game: two frames on at its pace, as the
    // driver's key takes a frame or two to arrive, more of the way at a low frame rate.
    double Ahead() const
    {
        double at = 0.0;
        double step = 0.0;
        Place(at, step);
        return at + 2.0 * std::max(step, 0.0);
    }
    // A press in the air is lost: it is pressed once the avatar stands.
    bool Standing() const
    {
        double at = 0.0;
        double step = 0.0;
        bool stands = false;
        Place(at, step, &stands);
        return stands;
    }
    bool Failed(const std::string& what, std::string& failure) const
    {
        failure = what + " (the avatar at x " + std::to_string(X()) + "): " + failure;
        return false;
    }

    Game& m_game;
    std::size_t m_from;
};

// Runs right through the jumps on to the exit's goal sound; false with what happened in failure.
inline bool RunToTheExit(Game& game, const std::vector<Jump>& jumps, std::string& failure)
{
    AvatarRun run(game);
    return run.Jumps(jumps, failure) && run.ToTheExit(failure);
}

// Walks the 3D player, looking along +y as it enters a level, to (x, y) on the floor within within:
// sideways, then forwards or back, letting go of each key where the trace shows the player will be
// a frame on at its pace (it stops at once, or a frame later), and walking back a step that went
// over. A frame's step is up to 0.4 units at a low frame rate: within is no less than half that.
inline bool WalkTo(Game& game, double x, double y, double within, std::string& failure)
{
    // The player's newest place along axis (0 x, 1 y) and how far it came in the frame before.
    const auto place = [&game](int axis, double& at, double& step) {
        const std::vector<std::string>& lines = game.Lines();
        double seen[2] = {0.0, 0.0};
        int found = 0;
        for (auto line = lines.rbegin(); line != lines.rend() && found < 2; ++line) {
            double p[3];
            if (std::sscanf(line->c_str(), "At Player %lf %lf %lf", &p[0], &p[1], &p[2]) == 3)
                seen[found++] = p[axis];
        }
        at = seen[0];
        step = found == 2 ? seen[0] - seen[1] : 0.0;
        return found > 0;
    };
    for (int axis = 0; axis < 2; ++axis) {
        const double target = axis == 0 ? x : y;
        for (int tries = 0;; ++tries) {
            double at = 0.0;
            double step = 0.0;
            if (!place(axis, at, step)) {
                failure = "the trace places no player";
                return false;
            }
            if (std::abs(at - target) <= within)
                break;
            if (tries == 6) {
                failure = "the player stays " + std::to_string(at - target) + " from " + std::to_string(target)
                    + (axis == 0 ? " in x" : " in y");
                return false;
            }
            const bool up = at < target;
            const char* key = axis == 0 ? (up ? "d" : "a") : (up ? "w" : "s");
            const auto there = [&] {
                place(axis, at, step);
                return up ? at + step >= target : at + step <= target;
            };
            const auto still = [&] { return place(axis, at, step) && std::abs(step) < 1e-3; };
            if (!game.HoldUntil(key, there, 30, failure) || !game.HoldUntil("", still, 5, failure)) {
                failure = std::string("walking ") + key + ": " + failure;
                return false;
            }
        }
    }
    return true;
}

}
