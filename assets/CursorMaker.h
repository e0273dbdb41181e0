#pragma once
// Animated cursor files (.ani): a RIFF "ACON" form with its "anih" header,
// a "rate" chunk and a "fram" list of 32-bit cursor images, and the three
// cursors of the table drawn for it.

#include <vector>

#include "assets/Canvas.h"
#include "assets/PpsEncoder.h"

struct CursorFrames {
    std::vector<CCanvas> frames;  // all of one square size
    int nHotX = 0;
    int nHotY = 0;
    int nJiffies = 10;            // display time of a frame in 1/60 s
};

ByteVector EncodeAni(const CursorFrames& cursor);

enum TableCursor {
    CURSOR_STANDARD,  // the arrow
    CURSOR_WAITING,   // a request is on its way: the arrow with a turning card
    CURSOR_MOVING,    // a card is dragged
};

CursorFrames DrawTableCursor(TableCursor nCursor);
