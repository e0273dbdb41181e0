#pragma once
// A mahjong-layer table for tests: the default 144-tile scheme (no flowers
// unless asked), a manual clock, a seeded random source and hands set by code.

#include "rules/MahjongRules.h"

#include <initializer_list>
#include <numeric>
#include <vector>

struct MahjongSeams
{
    CManualRulesClock clock;
    CSeededRandom random{11};
};

class CMahjongTestTable : public MahjongSeams, public CMahjongRules
{
public:
    explicit CMahjongTestTable(int nOptions = 0, int nFanOptions = 0, int nTiles = 144)
        : CMahjongRules(1, 0, 1, 4, nOptions, 0, 3,
                        CardGameSettings{nTiles, 4, 14, 0, 64, 10, 10, nullptr, 20, 0x7fffffff, 2, 400, 0, 100},
                        MahjongSettings{20, 100, nFanOptions, 0}, TileScheme::Default())
    {
        SetClock(&clock);
        SetRandom(&random);
    }

    // The deck in id order, nothing dealt; the turn at nCurrent.
    void LayOutWall(int nCurrent = 0)
    {
        std::vector<int> ids(static_cast<size_t>(m_nCardCount));
        std::iota(ids.begin(), ids.end(), 0);
        BuildDeck(ids);
        SetState(STATE_PLAYING | STATE_OWN_TURN);
        SetCurrentChair(nCurrent);
    }

    // Gives the chair one wall tile of each code; returns the ids in order.
    std::vector<int> Give(int nChair, std::initializer_list<int> codes)
    {
        std::vector<int> ids;
        for (int nCode : codes)
        {
            for (int i = 0; i < GetDeckSize(); ++i)
            {
                CardRecord& tile = m_deck[static_cast<size_t>(i)];
                if (tile.nState == CARD_NOT_DEALT && GetCardCode(tile.nId) == nCode)
                {
                    tile.nState = CARD_HELD;
                    tile.nOwner = nChair;
                    AddToTallyAt(nChair, i);
                    ids.push_back(tile.nId);
                    break;
                }
            }
        }
        return ids;
    }

    // Discards the chair's tile and opens the discard to claims, as a host does.
    void Discard(int nChair, int nTile)
    {
        int list[REQUEST_CARD_LIST];
        std::fill(list, list + REQUEST_CARD_LIST, -1);
        list[0] = nTile;
        PlayCards(nChair, list);
        EnterTurnState();
    }

    void SetDice(int a, int b) { m_anDice[0] = a; m_anDice[1] = b; }
    void SetWallStart(int nStart) { m_nWallStart = nStart; }
    void SetSpecialIndex(int nIndex) { m_nSpecialIndex = nIndex; }
    void SetJoker(int nTile) { m_nSpecialCard = nTile; }
    void SetClaimWord(int nChair, int nWord) { m_anClaimWord[nChair] = nWord; }
    void SetTaken(int nFrom, int nChair, int nPengs) { m_anPengTaken[nFrom][nChair] = nPengs; }
    void SetDealtCount(int nCount) { m_nDealtCount = nCount; }
    void SetDrawPosition(int nPosition) { m_nDrawPosition = nPosition; }
    void SetWinner(int nChair) { m_nWinner = nChair; m_anHuValue[nChair] = 1; }
};

inline OperationRequest MakeClaim(int nChair, int nFrom, int nTile, std::initializer_list<int> cards, int nKind = 0)
{
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    request.nOtherChair = nFrom;
    request.nCard = nTile;
    int i = 0;
    for (int nCard : cards)
        request.anCards[i++] = nCard;
    request.nKind = nKind;
    return request;
}
