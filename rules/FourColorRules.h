// Level 4 of the rules chain: the four-colour card game.
//
// Sections of the class: construction and reset; the card model as members;
// deal and turn flow (FourColorRules.cpp); claims and claim arbitration
// (FourColorClaims.cpp); winning hand and settlement (FourColorHu.cpp);
// round records (FourColorRecords.cpp).
//
// Everything a request carries is checked before use: chairs, card ids, that
// the operation was offered to the chair, and that the chair holds its cards.
#pragma once

#include "rules/FourColorCards.h"
#include "rules/FourColorHand.h"
#include "rules/FourColorSettlement.h"
#include "rules/MahjongRules.h"
#include "rules/RoundRecords.h"

#include <vector>

// Card states of this level (deck records).
enum
{
    CARD_IN_WALL = 0,
    CARD_OPEN = 2,      // turned up by a draw or discarded: open to claims
    CARD_PASSED = 3,    // unclaimed, in its owner's passed list
    CARD_IN_MELD = 4,
};

// State words of this level.
enum
{
    STATE_CARD_OPEN = 0x401,        // a card is open to claims and the turn goes on
    STATE_ACTS_AGAIN = 0x4001,      // the current chair acts again
    STATE_MUST_DISCARD = 0x101,     // the chair that claimed must discard
    STATE_OPEN_OWN = 0x4000,
};

// Operation bits of the claim words.
enum
{
    OP_PENG = 0x01,
    OP_GANG = 0x02,
    OP_ADDED_GANG = 0x04,
    OP_CHI = 0x08,
    OP_HU = 0x10,
    OP_PASS = 0x40,
};

class CFourColorRules : public CMahjongRules
{
public:
    CFourColorRules();
    ~CFourColorRules() override;

    void Reset(int bAll) override;

    // --- this level's own virtual operations, in slot order ----------------------
    virtual void UpdateWaitingFlag(int nChair);
    virtual int GetOperationBits(int nChair, int nCard, HuDecomposition* pScratch, int nMask);
    virtual int ComputeChairOperations(int bAfterDraw);
    virtual int CheckHu(int nChair, int nCard, HuDecomposition* pOut, int nMask);
    // One step of the winning-hand search of the chair (the recursion comes
    // back here at every level): 1, or 0 when the nesting limit is hit.
    virtual int SearchHu(int nChair, HuSearch& search, HuDecomposition& work);
    virtual int CountMeldPoints(const HuDecomposition& hu, int nChair);
    virtual int SettleTurnedUpCard();
    // The level's own slot of the level-3 test, with its body.
    virtual int AreRequestsOpenAgain() { return CMahjongRules::AreRequestsOpen(); }
    virtual int FormsPair(const int* pCards, int nCount, int nCard) { return ::FormsPair(pCards, nCount, nCard); }
    virtual int CanChiWith(const int* pCards, int nCount, int nCard) { return ::CanChiWith(pCards, nCount, nCard); }
    virtual int FormsTriplet(const int* pCards, int nCount, int nCard) { return ::FormsTriplet(pCards, nCount, nCard); }
    virtual int GetClaimPriority(int nChair, int nFrom, int nBits);
    virtual int IsGameDataType(int nValue) const { return nValue >= 19840324 && nValue <= 19840332; }
    virtual int GetZeroScoreState() const;
    // Lays the rows out as the deal gives them to the chairs (banker first), then
    // the 37 other ids: 1 when the result is a whole deck, else 0 (deck emptied).
    virtual int BuildDeckFromHands(const int (*pHands)[kMaxHandCards], const int* pOthers);

    // --- card model ------------------------------------------------------------
    int IsJiang(int nCard) const { return IsJiangCard(nCard) ? 1 : 0; }
    int IsBing(int nCard) const { return IsBingCard(nCard) ? 1 : 0; }
    int IsExtraCard(int nCard) const { return IsExtraKindCard(nCard) ? 1 : 0; }
    int GetCardSuit(int nId) override { return GetCardKind(nId); }
    int GetCardRank(int nId) override { return GetCardShape(nId); }
    int CountTablePoints(int nChair) const;
    int GetChairPoints(int nChair);

    // --- deal and turn flow ----------------------------------------------------
    int ShuffleDeck() override;
    int GetHandSize() override { return 20; }
    int GetWallStartIndex() override { return 0; }
    int GetSpecialCardIndex() override { return -1; }
    int GetSpecialCard() override { return -1; }
    int ChooseStartChair() override { return m_nBanker; }
    int DealHands() override;
    int CheckDeck() override;
    int OnCardsDealt() override;
    int EnterPlayState() override;
    int CanDraw(int nChair) override;
    int DrawCard(int nChair) override;
    int EnterOwnTurnState() override;
    int PassTurn() override;
    void UpdatePlainCardFlag();
    // A discard request: the current chair in its own turn, one plain card it holds.
    int CheckDiscardRequest(const OperationRequest& request);
    // Discards the one card of a 64-entry list when the chair may (see CheckDiscardRequest):
    // 1, and the card is open to claims with the turn at the next chair; 0 refused.
    int PlayCards(int nChair, const int* pIds) override;
    int ChooseAutoDiscard(OperationRequest* pRequest) override;
    int SetStateAfterPeng() override { return SetState(STATE_MUST_DISCARD); }
    int SetStateAfterChi() override { return SetState(STATE_MUST_DISCARD); }
    int SetStateAfterGang(int) override { return SetState(STATE_MUST_DISCARD); }
    int FinishRound(unsigned char* pResult, int nArg) override;
    int GetChairCardsNotDiscarded(int nChair, int* pOut, int nMax) const;
    int GetHeldCardsOfCode(int* pOut, int nCode, int nChair) const;
    int GetUndrawnCards(int* pOut) const;
    int TestFirstUserBit3() const { return (m_anSeatUserFlags[0] & 0x8) ? 1 : 0; }

    // --- claims and claim arbitration -------------------------------------------
    int HasCardsLeftAfterClaim(int nChair, int nKind) const;
    int CanPeng(int nChair, int nCard) override;
    int CanGang(int nChair, int nCard, int nKind) override;
    int CanChi(int nChair, int nCard) override;
    int CanClaimDiscard(int nChair, int nFrom) override;
    int ResolveClaims(int nChair, int nFrom);
    int IsPengOutranked(const OperationRequest& request) override;
    int IsGangOutranked(const OperationRequest& request) override;
    int IsAddedGangOutranked(const OperationRequest& request) override;
    int IsChiOutranked(const OperationRequest& request) override;
    int CheckPengRequest(const OperationRequest& request) override;
    int CheckChiRequest(const OperationRequest& request) override;
    int CheckExposedGangRequest(const OperationRequest& request) override;
    int CheckAddedGangRequest(const OperationRequest& request) override;
    int ApplyPeng(const OperationRequest& request) override;
    int ApplyChi(const OperationRequest& request) override;
    int ApplyExposedGang(const OperationRequest& request) override;
    int ApplyAddedGang(const OperationRequest& request) override;

    // --- winning hand and settlement -------------------------------------------
    int CheckHuRequest(const OperationRequest& request) override;
    int ApplyHu(const OperationRequest& request) override;
    int SetWinFlags(int nChair) override;
    int SetBankerWinFlag(int nChair);
    int SetNonBankerWinFlag(int nChair);
    int CalcScores(unsigned char* pResult, int a, int b, int* pScores) override;
    int GetResultBankerFlag(const unsigned char* pResult, int a, int nChair) override;
    int GetNextBanker(const unsigned char* pResult) override;
    int CountGangMelds(int nChair) const;
    int CountDealtFours(int nChair) const;

    // --- records -----------------------------------------------------------------
    int GetStartInfoSize() override { return sizeof(StartInfo); }
    int GetSnapshotSize() override { return sizeof(GameSnapshot); }
    int GetResultSize() override { return sizeof(RoundResult); }
    int FillStartInfo(unsigned char* pOut, int nSize, int nChair, int bNoHand) override;
    // The hand field holds the chair's held cards only.
    int FillSnapshot(unsigned char* pOut, int nSize, int nChair, int bNoCards) override;
    // Zeroes its own GetResultSize() bytes, then fills every level's region.
    int FillResult(unsigned char* pOut, int a, int b) override;
    int FillInfoHead(unsigned char* pOut, int nSize) override;
    int FillPlayerBlocks(unsigned char* pBlocks, int nSize, int nChair, int bNoHand) override;

    // --- read access ---------------------------------------------------------------
    const std::vector<MELD>& GetTableMelds(int nChair) const { return m_aTableMelds[nChair]; }
    const HuDecomposition& GetDecomposition(int nChair) const { return m_aDecompositions[nChair]; }
    int GetLastCard() const { return m_nLastCard; }
    int GetLastCardChair() const { return m_nLastCardChair; }
    int GetRecordedPriority(int nChair) const { return m_anPriority[nChair]; }
    int GetNoClaimFlag() const { return m_bNoClaim; }
    int GetPlainCardFlag() const { return m_bPlainCard; }
    int GetWaitingFlag(int nChair) const { return m_anWaiting[nChair]; }
    int GetStakeTotal(int nChair) const { return m_anStakeTotal[nChair]; }
    int GetSecondTotal(int nChair) const { return m_anSecondTotal[nChair]; }

protected:
    int IsChair(int nChair) const { return nChair >= 0 && nChair < kChairCount && nChair < m_nChairCount; }
    int HeldOfCode(int nChair, int nCode) const;
    int DeckIndexOf(int nCard) const;
    void TakeIntoMeld(int nChair, int nCard, int bFromTally);
    void AddTableMeld(int nChair, const MELD& meld) { m_aTableMelds[nChair].push_back(meld); }
    void FinishClaim(int nChair);
    int CommonClaimChecks(const OperationRequest& request, int nBit, int nStates);
    int IsOutranked(const OperationRequest& request, int nBits);
    int HoldsRequestCards(int nChair, const int* pCards, int nCount);
    void MakeInfoHead(InfoHead& head);
    int MakePlayerBlocks(PlayerBlocks& blocks, int nChair, int bNoHand);
    int CollectCards(int nOwner, int nState, int* pOut, int nMax) const;

    HuDecomposition m_aDecompositions[kChairCount];
    std::vector<MELD> m_aTableMelds[kChairCount];
    int m_anWaiting[kChairCount];
    int m_anPriority[kChairCount];      // recorded claim priorities, 0 none
    int m_nLastCard;
    int m_nLastCardChair;
    int m_nHuThreshold;
    int m_bPlainCard;
    int m_bNoClaim;
    int m_nTablePointsScratch;
    int m_anValueWord[kChairCount];
    int m_anStakeTotal[kChairCount];
    int m_anSecondTotal[kChairCount];
    int m_anThirdTotal[kChairCount];
};
