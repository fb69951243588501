#include "Gameplay/Analytics.h"

#include "Containers/StringBuilder.h"
#include "FileIO/LibCurl.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Platform/GUID.h"

#include <cstdlib>
#include <ctime>

#ifndef LF_ANALYTICS_HOST
#define LF_ANALYTICS_HOST ""
#endif

namespace Orlavane {

namespace {

constexpr const char* Key = "ferndaleopus";

void AppendValue(StringBuilder& query, const char* name, const String& value)
{
    query.Append(StringRange(name));
    query.Append(UrlEncode(value).Range());
}

void AppendNumber(StringBuilder& query, const char* name, long long value)
{
    query.Append(StringRange(name));
    query.Append(String::Format("%lld", 32, value).Range());
}

void RegisterScreenshotMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Screenshot>);
    MetaClassBuilder<Screenshot> metaClass(meta);
    LF_META_MEMBER(metaClass, m_count, 0);
    LF_META_MEMBER(metaClass, m_time, 0);
    LF_META_MEMBER(metaClass, m_suffix, 0);
    LF_META_MEMBER(metaClass, m_name, 0);
    LF_META_MEMBER(metaClass, m_player2D, 0);
    LF_META_MEMBER(metaClass, m_playerProjected, 0);
    LF_META_MEMBER(metaClass, m_player3D, 0);
    LF_META_MEMBER(metaClass, m_deaths, 0);
}

void RegisterAnalyticsMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Analytics>);
    MetaClassBuilder<Analytics> metaClass(meta);
    LF_META_MEMBER(metaClass, m_sessionGUID, 0);
    LF_META_MEMBER(metaClass, m_sessionStartTime, 0);
    LF_META_MEMBER(metaClass, m_sessionLevelGUID, 0);
    LF_META_MEMBER(metaClass, m_buildConfig, 0);
    LF_META_MEMBER(metaClass, m_build, 0);
    LF_META_MEMBER(metaClass, m_name, 0);
    LF_META_MEMBER(metaClass, m_firstSight, 0);
    LF_META_MEMBER(metaClass, m_newPlayer, 0);
    LF_META_MEMBER(metaClass, m_level, 0);
    LF_META_MEMBER(metaClass, m_averageFPS, 0);
    LF_META_MEMBER(metaClass, m_startTime, 0);
    LF_META_MEMBER(metaClass, m_playtimeTotal, 0);
    LF_META_MEMBER(metaClass, m_playtime2D, 0);
    LF_META_MEMBER(metaClass, m_playtime3D, 0);
    LF_META_MEMBER(metaClass, m_switchesTo2D, 0);
    LF_META_MEMBER(metaClass, m_switchesTo3D, 0);
    LF_META_MEMBER(metaClass, m_deaths, 0);
    LF_META_MEMBER(metaClass, m_jumps, 0);
    LF_META_MEMBER(metaClass, m_completed, 0);
    LF_META_MEMBER(metaClass, m_screens, 0);
}

}

LF_META_DEFINE(Screenshot, "Screenshot", RegisterScreenshotMeta)
LF_META_DEFINE(Array<Screenshot>, "Array< Screenshot >", RegisterArrayMeta<Screenshot>)
LF_META_DEFINE(Analytics, "Analytics", RegisterAnalyticsMeta)

void Analytics::NewSession()
{
    m_sessionGUID = GUID().GetString();
    m_sessionStartTime = static_cast<i64>(std::time(nullptr));
}

void Analytics::BeginLevel(const String& level)
{
    m_frameCount = 0;
    m_sessionLevelGUID = GUID().GetString();
    m_buildConfig = String::FromLiteral("Release");
    m_level = level;
    m_startTime = static_cast<i64>(std::time(nullptr));
    m_playtimeTotal = m_playtime2D = m_playtime3D = 0.0f;
    m_averageFPS = 0.0f;
    m_deaths = m_switchesTo2D = m_switchesTo3D = m_jumps = 0;
    m_completed = false;
    m_screens.Clear();
}

void Analytics::AddFrameTime(float step, bool in2D)
{
    m_playtimeTotal += step;
    ++m_frameCount;
    (in2D ? m_playtime2D : m_playtime3D) += step;
}

String AnalyticsAddress()
{
    const char* fromEnvironment = std::getenv("LF_ANALYTICS_HOST");
    const char* host = fromEnvironment ? fromEnvironment : LF_ANALYTICS_HOST;
    if (!*host)
        return String();
    return String::Format("http://%s/analytics/analytics_input.php?", 1024, host);
}

String SessionStartQuery(const Analytics& record, const String& userName)
{
    StringBuilder query;
    query.Append(StringRange("key="));
    query.Append(StringRange(Key));
    query.Append(StringRange("&eventName=SessionStart"));
    AppendValue(query, "&sessionID=", record.m_sessionGUID);
    AppendValue(query, "&build=", record.m_build);
    AppendValue(query, "&winUser=", userName);
    return String::FromRange(query.Range());
}

String LevelEndQuery(Analytics& record)
{
    record.m_averageFPS =
        record.m_playtimeTotal > 0.0f ? static_cast<float>(record.m_frameCount) / record.m_playtimeTotal : 0.0f;
    StringBuilder query;
    query.Append(StringRange("key="));
    query.Append(StringRange(Key));
    query.Append(StringRange("&eventName=LevelEnd"));
    AppendValue(query, "&sessionID=", record.m_sessionGUID);
    AppendValue(query, "&levelID=", record.m_level);
    AppendNumber(query, "&deaths=", record.m_deaths);
    AppendNumber(query, "&levelDuration=", static_cast<long long>(record.m_playtimeTotal));
    AppendNumber(query, "&averageFPS=", static_cast<long long>(record.m_averageFPS));
    AppendNumber(query, "&completedLevel=", record.m_completed ? 1 : 0);
    return String::FromRange(query.Range());
}

}
