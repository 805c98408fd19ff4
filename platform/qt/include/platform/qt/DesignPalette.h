#pragma once

#include <QPalette>

namespace tess::qt {

// The colours every window was drawn and checked in, whatever palette the desktop's theme hands
// over, a dark one included: the text colours are the system colours the windows' painted
// surfaces are drawn against, so text stays readable on them; faces, bevels and the selection
// keep the light scheme the windows were made under. Every role of every group is set, so a
// desktop that switches theme while the programs run changes none of them.
QPalette designPalette();

}  // namespace tess::qt
