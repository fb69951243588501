#include "Gameplay/GameplaySpace.h"

// The save file and the operations that record and restore the players around levels. Until the
// save file is written these keep no record: nothing is loaded, saved or placed.
namespace Orlavane {

bool GameplaySpace::LoadGame(SaveData&)
{
    return false;
}

void GameplaySpace::SaveGame(const SaveData&)
{
}

void GameplaySpace::ResetProgress()
{
}

void GameplaySpace::SaveProjPosition()
{
}

void GameplaySpace::SaveEntryTransforms()
{
}

void GameplaySpace::PlaceAtPortal()
{
}

void GameplaySpace::RestoreEntryTransforms()
{
}

void GameplaySpace::MarkLevelCompleted()
{
}

}
