#pragma once
// The client's screenshot of the table against what its log says the own
// hand was at that moment: each held card's screen rectangle, checked in the
// picture.

#include <string>
#include <vector>

struct ShownCard {
    int nCard = -1;
    int x = 0, y = 0, w = 0, h = 0;
};

// The oldest screenshot (.jpg) the client saved in its temp folder; empty
// for none.
std::string FirstScreenshot(const std::string& client);

// The own cards of the first screenshot line in the client's log ("screenshot
// of round R, own cards id:x,y,w,h ..."); the round into *pnRound.
std::vector<ShownCard> ReadShownHand(const std::string& log, int* pnRound);

// What is wrong with the picture (a JPEG file) against the cards, one line
// per fault: it cannot be read; a card's visible top is the table's felt
// rather than a card; two cards of one face look different; cards of
// different faces look alike as often as cards of one face.
std::vector<std::string> CheckShownHand(const std::string& jpegPath, const std::vector<ShownCard>& cards);
