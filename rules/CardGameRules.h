#pragma once
// Level 2 of the rules chain: what every card or tile game shares.
//
// The deck in dealt order, per-chair tallies of held cards by code, shuffle and
// deal, card state and owner, a special card, bottom cards, bidding for the
// banker, card points, the action time-out and a prepared deal read from a
// test file.

#include "rules/OperationRequest.h"
#include "rules/TableRulesBase.h"

#include <string>

// One card of the deck: seven 32-bit words.
struct CardRecord
{
    int nId;
    int nSuit;
    int nRank;
    int nState;
    int nOwner;     // chair, -1 none
    int nWord5;
    int nWord6;
};

// Card states of this level (later levels add their own).
enum
{
    CARD_NOT_DEALT = 0,
    CARD_HELD = 1,
    CARD_PLAYED = -1,
    CARD_TAKEN = -2,
    CARD_STATE_UNKNOWN = -999999,
};

constexpr int CARD_TALLY_SIZE = 64;
constexpr int CARD_MAX_BIDS = 32;

// A bid record: chair, pass flag, value and four unused words.
struct BidRecord
{
    int nChair;
    int bPass;
    int nValue;
    int anUnused[4];
};

// The deck and bid parameters the constructor takes after the level-1 values.
struct CardGameSettings
{
    int nCardCount;
    int nCopiesPerCode;
    int nLargestHand;
    int nBottomCount;
    int nCodeCount;
    int nValuesPerSuit;
    int nShortCodeCount;
    const unsigned char* pConfigTable;  // 64 bytes, may be null
    int nActionSeconds;
    int nSecondLimit;
    int nFirstLimit;
    int nHighBidThreshold;
    int nLowBidThreshold;
    int nDefaultBid;
};

enum
{
    RESULT_SIZE_LEVEL2 = 580,
    TABLE_STATE_SIZE_LEVEL2 = 5764,
};

class CCardGameRules : public CTableRulesBase
{
public:
    CCardGameRules(int nTableNumber, int nTableValue, int nLevelUnit, int nChairCount, int nOptions,
                   int nOptions2, int nActionLimit, const CardGameSettings& settings);
    ~CCardGameRules() override;

    // The prepared-deal file (a test.ini). Unset by default: without it the
    // prepared-deal operations neither read nor write anything.
    void SetTestIniPath(const std::string& path) { m_testIniPath = path; }

    // --- overrides of level 1 ------------------------------------------------
    void Reset(int bAll) override;
    int PrepareHand() override;
    int FinishRound(unsigned char* pResult, int nArg) override;
    int GetTableStateSize() override;
    int FillTableState(unsigned char* pOut, int nSize, int nChair, int bNoHand) override;
    int GetResultSize() override;
    int FillResult(unsigned char* pOut, int a, int b) override;
    int AccumulateResult(const unsigned char* pResult, int nArg) override;

    // --- virtual operations of level 2 ---------------------------------------
    virtual int ChooseAutoDiscard(OperationRequest* pRequest);
    virtual int AssignBankerTeams();
    virtual int GetWallStartIndex();
    virtual int GetSpecialCardIndex();
    virtual int GetSpecialCard();
    virtual int ChooseStartChair();
    virtual int ChooseLeadChair();
    virtual int ChooseStartChairAfter(const unsigned char* pResult, int nArg);
    virtual int ChooseLeadChairAfter(const unsigned char* pResult, int nArg);
    virtual int IsStateBit9Clear();
    virtual int FindNextChairWithCards(int nChair);
    virtual int ShuffleDeck();
    virtual int BuildDeck(const std::vector<int>& ids);
    // With a test file whose [Card] Made is non-zero, replaces the first ids by
    // its Total list (a permutation of the deck is required, else the file is
    // refused and logged): 1 replaced, 0 not. With Made 0 the order is written.
    virtual int LoadOrSaveTestDeck(std::vector<int>& ids);
    virtual int LoadOrSaveTestValue(const char* pszKey, int* pValue);
    virtual int GetHandSize();
    virtual int DealHands();
    virtual int CheckDeck();
    virtual int FindCardIndex(int nId);
    virtual int GetCardIdAt(int nIndex);
    virtual int CountChairCards(int nChair);
    virtual int IsCardHeldBy(int nChair, int nId);
    virtual int HoldsAllCards(int nChair, const int* pIds);
    virtual int HoldsCards(int nChair, const int* pIds, int nCount);
    virtual int GetHeldCards(int nChair, int* pOut, int nMax);
    virtual int GetFirstHeldCard(int nChair);
    virtual int GetCardOwner(int nId);
    virtual int GetCardState(int nId);
    virtual int SetCardState(int nId, int nState);
    virtual int SetCardOwner(int nId, int nChair);
    virtual int MoveCardToChair(int nId, int nChair);
    // Plays the chair's held cards of a 64-entry list (-1 entries skipped);
    // cards the chair does not hold are refused: returns how many were played.
    virtual int PlayCards(int nChair, const int* pIds);
    virtual int RemoveFromTally(int nChair, int nId);
    virtual int AddToTally(int nChair, int nId);
    virtual int RemoveFromTallyAt(int nChair, int nIndex);
    virtual int AddToTallyAt(int nChair, int nIndex);
    virtual int IsSpecialCard(int nId);
    virtual int TallyCards(const int* pIds, int nCount, int* pCounts);
    virtual int CollectCardsByCode(const int* pCounts, const int* pIds, int nCount, int* pOut);
    virtual int PickHeldCardsByCounts(const int* pCounts, int* pOut, int nChair);
    virtual int TakeCardOfCode(std::vector<CardRecord>& list, int nChair, int nCode);
    virtual int FindCardOfCode(int nCode);
    virtual int GetCardCode(int nId);
    virtual int CountNonZeroCodes(const int* pCounts);
    virtual int CountNonZeroCodesShort(const int* pCounts);
    virtual int SumCodeCounts(const int* pCounts);
    virtual int SumCodeCountsShort(const int* pCounts);
    virtual int FirstNonZeroCode(const int* pCounts);
    virtual int FirstNonZeroCodeShort(const int* pCounts);
    virtual int GetCardSuit(int nId);
    virtual int GetCardRank(int nId);
    virtual int ReservedHookD();
    virtual int EqualsIgnoringBits(int a, int b, int nMask);
    virtual int ReservedHookE();
    virtual int EnterTurnState();
    virtual int AdvanceToNextChair();
    virtual int ReservedHookF();
    virtual int ReservedHookG();
    virtual int SumCardPoints(int nIgnored, const int* pIds, int nIgnored2);
    virtual int ReservedHookH();
    virtual int AddCardPoints(int a, const int* pIds, int c);
    virtual int ReservedHookI();
    virtual int GetCardPoints(int nId);
    virtual int ClearResultKind();
    // Request words 3..5: chair, pass flag, value. *pOutDone is set to 1 when
    // the bidding ends (the caller clears it). Returns 1, 0 for a bid from no chair.
    virtual int ResolveBid(const int* pRequest, int* pOutDone);
    virtual int StartPlayAfterBid();
    virtual int ReservedHookJ();
    virtual int IsActionTimedOut(int nIgnored);
    virtual int CopyBlock256(int a, const void* pSrc, int b, int c, void* pDst);

    // --- read access ---------------------------------------------------------
    int GetDeckSize() const { return static_cast<int>(m_deck.size()); }
    const CardRecord& GetDeckRecord(int nIndex) const { return m_deck[nIndex]; }
    const int* GetTally(int nChair) const { return m_anTally[nChair]; }
    int GetStartChair() const { return m_nStartChair; }
    int GetWinningBid() const { return m_nWinningBid; }
    int GetBidCount() const { return m_nBidCount; }
    const BidRecord& GetBid(int i) const { return m_aBids[i]; }
    int GetWallStart() const { return m_nWallStart; }
    int GetSpecialIndex() const { return m_nSpecialIndex; }
    int GetSpecialCardId() const { return m_nSpecialCard; }

protected:
    int IsKnownCode(int nCode) const { return nCode >= 0 && nCode < CARD_TALLY_SIZE; }
    int IsTallyChair(int nChair) const { return nChair >= 0 && nChair < m_nChairCount; }

    int m_nCardCount;
    int m_nCopiesPerCode;
    int m_nLargestHand;
    int m_nBottomCount;
    int m_nCodeCount;
    int m_nValuesPerSuit;
    int m_nShortCodeCount;
    unsigned char m_aConfigTable[64];
    int m_nActionSeconds;
    int m_nSecondLimit;
    int m_nFirstLimit;
    int m_nHighBidThreshold;
    int m_nLowBidThreshold;
    int m_nDefaultBid;
    int m_nStartChair;
    int m_nLeadChair;
    std::vector<CardRecord> m_deck;
    int m_anTally[RULES_MAX_CHAIRS][CARD_TALLY_SIZE];
    int m_anBottomCards[32];
    int m_nBidCount;
    BidRecord m_aBids[CARD_MAX_BIDS];
    int m_nWinningBid;
    int m_nWallStart;
    int m_nSpecialIndex;
    int m_nSpecialCard;
    int m_nPointsTotal;
    int m_anChairCards[RULES_MAX_CHAIRS][CARD_TALLY_SIZE];
    int m_anChairWords[RULES_MAX_CHAIRS];
    uint32_t m_nPlayStamp;
    int m_nLastWord;

private:
    int ParseTestDeck(const std::string& text, std::vector<int>& fields) const;

    std::string m_testIniPath;
};
