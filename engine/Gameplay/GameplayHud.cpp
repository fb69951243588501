#include "Gameplay/GameplaySpace.h"

#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Settings.h"

// The HUD page's messages, the pause menu, the end of the credits and the tickets. The pause menu,
// the end of the credits and the debug page are still to come: they change nothing yet.
namespace Orlavane {

namespace {

// Sends name with the arguments to "HUDBrowser"; nothing without it.
template <typename... Args>
void SendToHud(const char* name, Args&... arguments)
{
    GameObject* hud = Name::FindObject(StringRange("HUDBrowser"));
    if (Messager* messager = hud ? GetMessager(hud) : nullptr)
        messager->Send(StringRange(name), arguments...);
}

// The HUD's figures are sent every this many frames.
constexpr u32 HudFramesPerReport = 33;

}

void GameplaySpace::TogglePauseMenu()
{
}

void GameplaySpace::SetPauseMenuVisible(bool)
{
}

void GameplaySpace::FinishLevel()
{
}

void GameplaySpace::AddTicket()
{
    m_saveData.m_completedLevels.PushBack(m_currentLevel);
}

const String& GameplaySpace::GetCurrentTagline() const
{
    return m_levelProperties.m_tagline;
}

void GameplaySpace::SendLevelDataToHUD()
{
    TimeSpace* clock = m_owner && m_owner->Has<TimeSpace>() ? m_owner->Get<TimeSpace>() : nullptr;
    m_hudTimeSum += clock ? clock->m_step : 0.0f;
    if (++m_hudFrameCount < HudFramesPerReport)
        return;
    if (m_levelList.Size() != 1) {
        GameObject* player = Name::FindObject(StringRange("Player"));
        bool onRail = player && player->Has<RailPlayer>();
        StringArray data;
        data.PushBack(m_currentLevel);
        data.PushBack(GetCurrentTagline());
        data.PushBack(String::Format("%i", 16, m_levelProperties.m_layer));
        data.PushBack(String::Format("%i", 16, onRail ? 0 : 1));
        // Paused frames count no time: no rate rather than an infinite one.
        float framesPerSecond = m_hudTimeSum > 0.0f ? static_cast<float>(m_hudFrameCount) / m_hudTimeSum : 0.0f;
        String version = GetBuildVersion();
        SendToHud("SetBrowserLevelData", version, data, framesPerSecond);
    }
    m_hudTimeSum = 0.0f;
    m_hudFrameCount = 0;
}

void GameplaySpace::OnEndCredits()
{
}

void GameplaySpace::OnDebugMenu()
{
}

void GameplaySpace::OnHideHUDMessage()
{
    SendToHud("HideMessage");
}

void GameplaySpace::OnDebugToggleFPSGraph()
{
    SendToHud("ToggleGraph");
}

void ShowHUDMessage(const String& text, float seconds)
{
    SendToHud("DisplayMessage", text, seconds);
}

void SendTicketCount(bool show)
{
    GameplaySpace* flow = GetMainGameplaySpace();
    if (!flow)
        return;
    int count = static_cast<int>(flow->m_saveData.m_completedLevels.Size());
    const GameplaySpace::PrevLevelData& top = flow->m_saveData.GetCurrentLevelData();
    bool awards = top.m_levelProperties.m_awardsTicket;
    bool visible = show && awards;
    // The ticket just won is counted when the player comes back out of the level's screen.
    if (!show && awards && top.m_newlyCompleted && count > 0)
        --count;
    SendToHud("UpdateTicketCount", count, visible);
}

void SetTicketVisible(bool visible)
{
    SendToHud("ShowTicket", visible);
}

void SendDisplayHub0Credits()
{
    SendToHud("DisplayHub0Credits");
}

}
