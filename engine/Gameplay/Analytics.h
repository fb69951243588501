#pragma once
// The play-analytics record of a session and of the level being played, and the two reports
// made of it ("SessionStart", "LevelEnd") as queries for the game's analytics address.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "GameObject/Transform.h"
#include "Math/Vector.h"
#include "Meta/MetaData.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// A sample of the player's state that a level record may carry; the reports send none.
struct Screenshot {
    i64 m_time = 0;
    String m_suffix;
    u32 m_count = 0;
    String m_name;
    Vector m_player2D = Vector(0.0f, 0.0f, 0.0f, 0.0f);
    Vector m_playerProjected = Vector(0.0f, 0.0f, 0.0f, 0.0f);
    Transform m_player3D;
    u32 m_deaths = 0;
};

struct Analytics {
    // Session: one per run.
    String m_sessionGUID;
    i64 m_sessionStartTime = 0;
    String m_build;
    // The player's name and whether the player or the level is new: no report fills them.
    String m_name;
    bool m_newPlayer = false;
    bool m_firstSight = false;

    // Level record: from one "LevelLoaded" to the next.
    String m_sessionLevelGUID;
    String m_buildConfig;
    String m_level;
    i64 m_startTime = 0;
    // Real seconds, pauses included, at most the longest frame step a frame.
    float m_playtimeTotal = 0.0f;
    float m_playtime2D = 0.0f;
    float m_playtime3D = 0.0f;
    u32 m_frameCount = 0;
    float m_averageFPS = 0.0f;
    u32 m_switchesTo2D = 0;
    u32 m_switchesTo3D = 0;
    u32 m_deaths = 0;
    u32 m_jumps = 0;
    bool m_completed = false;
    Array<Screenshot> m_screens;

    // Starts the session: a new identifier and the time.
    void NewSession();
    // Starts a new level record for level; the session stays.
    void BeginLevel(const String& level);
    // One frame of real time step seconds, spent in 2D or in 3D.
    void AddFrameTime(float step, bool in2D);
};

// The game's analytics address up to its query ("http://<host>/analytics/analytics_input.php?"):
// the host is the environment's LF_ANALYTICS_HOST when set, else the build's; empty when the
// host is empty, and then no report is sent.
String AnalyticsAddress();

// The queries, every value escaped. LevelEndQuery first sets the average frame rate, 0 when no
// time was counted.
String SessionStartQuery(const Analytics& record, const String& userName);
String LevelEndQuery(Analytics& record);

LF_META_DECLARE(Screenshot)
LF_META_DECLARE(Array<Screenshot>)
LF_META_DECLARE(Analytics)

}
