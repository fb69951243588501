// The levels' titles, as the hub's headers show them and the main menu's level list names them. A
// level without one (a shared level) goes by its name.
var LevelTitles = {
  Level1: "First Light",
  Level2: "Steps and Gaps",
  Level3: "Spikes and Fan",
  Level4: "The Switch",
  Finale: "The Last Ride",
};
function LevelTitle(level) { return LevelTitles.hasOwnProperty(level) ? LevelTitles[level] : level; }
