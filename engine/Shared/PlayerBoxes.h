#pragma once
// Boxes the player has to answer (errors, notices, the crash box) wait for a person: under tests
// (LF_TEST set) or without a display there is nobody to answer them, and once the program has begun
// to end nobody will.

namespace Orlavane {

bool PlayerBoxesShown();
// From now on no box is shown: the program is ending. Any thread.
void EndPlayerBoxes();

}
