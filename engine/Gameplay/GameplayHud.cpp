#include "Gameplay/GameplaySpace.h"

// The HUD page's messages, the pause menu, the end of the credits and the tickets. Until the HUD
// is fed these send nothing and change nothing.
namespace Orlavane {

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
}

const String& GameplaySpace::GetCurrentTagline() const
{
    return m_levelProperties.m_tagline;
}

void GameplaySpace::SendLevelDataToHUD()
{
}

void GameplaySpace::OnEndCredits()
{
}

void GameplaySpace::OnDebugMenu()
{
}

void GameplaySpace::OnHideHUDMessage()
{
}

void GameplaySpace::OnDebugToggleFPSGraph()
{
}

void ShowHUDMessage(const String&, float)
{
}

void SendTicketCount(bool)
{
}

void SetTicketVisible(bool)
{
}

void SendDisplayHub0Credits()
{
}

}
