#pragma once
// Where the settlement box puts things: the winner's card columns (his meld
// columns as his seat holds them, then his decomposition grouped), the
// stamps, and the cells of each chair's row. Window-free: the box is drawn
// from these by the scene.

#include "platform/mfc/core/CString.h"
#include "rules/FourColorCards.h"

#include <vector>

const int SETTLE_CARD_TOP = 41;        // rows at 41, 68, 95, 122
const int SETTLE_ROW_PITCH = 27;
const int SETTLE_COLUMN_PITCH = 25;
const int SETTLE_MELD_X = 48;          // centre of meld column 0
const int SETTLE_ENTRY_X = 57;         // centre of column 0 when counted on
const int SETTLE_POINTS_Y = 244;
const int SETTLE_TOTAL_X = 145;
const int SETTLE_TOTAL_Y = 283;
const int SETTLE_STAMP_X = 200;
const int SETTLE_STAMP_Y = 246;
const int SETTLE_STAMP_PITCH = 61;
const int SETTLE_PLAYER_Y = 352;
const int SETTLE_PLAYER_PITCH = 24;

// One column of faces: codes top to bottom (the last lowest), its points.
struct SettlementColumn {
    int nCentreX;
    int nCount;
    int anCodes[4];
    int nPoints;
};

// The points a decomposition entry's column shows.
int SettlementMeldPoints(int nType);

class CSettlementLayout {
public:
    // A meld column of the winner's seat: its card codes from the first
    // card on, drawn from the last to the first.
    void AddMeldColumn(const int* pCodes, int nCount, int nPoints);
    // The decomposition: jiang singles four to a column (4 points), the rest
    // of them in one column (their number), the bing singles alike, then
    // every other entry in a column of its own.
    void AddDecomposition(const HuDecomposition& hu);

    const std::vector<SettlementColumn>& GetColumns() const { return m_columns; }
    int GetTotalPoints() const;
    // The y of row n of a column of nCount faces.
    static int FaceY(int nRow, int nCount);

private:
    void AddColumn(int nCentreX, const int* pCodes, int nCount, int nPoints);
    void AddSingles(const std::vector<int>& codes);
    int NextEntryX() const;

    std::vector<SettlementColumn> m_columns;
};

// The stamps of a won round, in their order; each 61 px right of the last.
enum SettlementStamp : int {
    STAMP_HEAVEN_HU = 0,   // the banker won with no claim since the deal
    STAMP_EARTH_HU = 1,    // another chair did
    STAMP_BIG_HU = 2,      // the winner has a gang or a four held at the deal
    STAMP_OWN_CARD_HU = 3, // won on his own card, neither of the first two
};
const char* GetStampImage(int nStamp);
std::vector<int> SettlementStamps(int bHeaven, int bEarth, int bBig, int bOwnCard);

// A delta cell: "+d" or "d" at nX, or "0" at nX + 6.
int FormatDeltaCell(int nDelta, int nX, CString& strText);
