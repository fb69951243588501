#pragma once
// Boxes the player has to answer (errors, notices, the crash box) wait for a person: under tests
// (LF_TEST set) or without a display there is nobody to answer them.

namespace Orlavane {

bool PlayerBoxesShown();

}
