#pragma once
// CGameInfo: the client's copy of the two records the server sends about a
// round, the start state (notification 211040, or the game data of the enter
// and game-data requests) and the result (notification 211080), and the
// getters through which the table scene, the score board and the handlers
// read them. Window-free.
//
// The start record doubles as the application's game-data buffer, which the
// connection fills straight from the server; the getters therefore bound
// every chair and count they use as an index.

#include "game/GameProtocol.h"
#include "rules/RoundRecords.h"

class CGameInfo {
public:
    CGameInfo();
    virtual ~CGameInfo() = default;
    CGameInfo(const CGameInfo&) = delete;
    CGameInfo& operator=(const CGameInfo&) = delete;

    // Head and per-chair blocks; the running totals after them stay.
    virtual void SetStartData(const GameSnapshot& record);
    virtual void SetGameResult(const RoundResult& result);
    virtual const InfoHead* GetStartHead() const { return &m_start.head; }
    virtual const PlayerBlocks* GetPlayerBlocks() const { return &m_start.blocks; }
    virtual const RoundResult* GetResult() const { return &m_result; }
    // The 21 ids of the hand field into anOut; the count before the first -1.
    virtual int GetStartHand(int (&anOut)[kMaxHandCards]) const;
    // The same for the chair's held cards in the result (all -1 and 0 for a
    // chair outside 0..3).
    virtual int GetResultHand(int nChair, int (&anOut)[kMaxHandCards]) const;
    // Cards the chair holds (0..21; 0 for a chair outside 0..3).
    virtual int GetHandCount(int nChair) const;
    virtual int GetBanker() const { return m_start.head.nBanker; }
    virtual int GetBankerStreak() const { return m_start.head.nBankerStreak; }
    virtual void SetCurrentChair(int nChair) { m_start.head.nCurrentChair = nChair; }
    virtual int GetCurrentChair() const { return m_start.head.nCurrentChair; }
    virtual int GetRoundCounter() const { return m_start.head.nTableRound; }
    virtual int GetStakeMultiple() const { return m_start.head.nStakeMultiple; }
    virtual int GetBaseStake() const { return m_start.head.nBaseStake; }
    // Every player has user bit 0x4000.
    virtual int GetAllPlayersFlag() const { return m_start.head.bAllUserBit4000; }
    // The game runs.
    virtual int GetStateBit0() const { return m_start.head.nState & 1; }
    // A round is under way: the start record says the game runs and no
    // result has come since that record was stored. (The state word alone
    // keeps its bit after the result, until the next start.)
    int IsRoundRunning() const { return GetStateBit0() && !m_bResultIn; }
    // The start record was filled again straight from the server (the
    // game-data buffer): its state word tells the round as it is now.
    void MarkStartRefilled() { m_bResultIn = 0; }
    virtual int IsDrawResult() const { return (m_result.nResultWord & 2) ? 1 : 0; }
    // Clears both records; the hands hold no card.
    virtual void Reset();
    virtual int GetStateWord() const { return m_start.head.nState; }
    virtual void SetStateWord(int nState) { m_start.head.nState = nState; }
    virtual int GetActionTimeout() const { return m_start.head.nActionSeconds; }
    virtual int GetClaimWait() const { return m_start.head.nClaimWait; }
    virtual int GetHeadMode() const { return m_start.head.nHeadMode; }
    // The current chair, the last card and the chairs' operation words, laid
    // out as a 229160 body.
    virtual CardTurnedNotifyBody GetOperationSummary() const;
    virtual int GetLastCard() const { return m_start.blocks.nLastCard; }
    virtual int IsOwnCardWin() const { return (m_result.nResultWord & 0x200000) ? 1 : 0; }
    virtual int IsBankerNoClaimWin() const { return (m_result.nResultWord & 0x400000) ? 1 : 0; }
    virtual int IsNonBankerNoClaimWin() const { return (m_result.nResultWord & 0x800000) ? 1 : 0; }
    // Not a draw, a winner, and he has a gang or a four held at the deal.
    virtual int HasWinnerBonusMelds() const;

    // The result's winner (-1 none; 0 after Reset).
    int GetWinnerChair() const { return m_result.nWinner; }
    // The settled amount per loser kept in the winner's decomposition.
    int GetWinnerAmount() const { return m_result.winnerHu.reserved[1]; }
    // The winner's amount; for another chair gangs x 6 + fours held at the
    // deal x 8; 0 for a chair outside 0..3.
    int GetChairBonus(int nChair) const;
    // The table melds of the four chairs and their counts (0..21).
    void GetTableMelds(MELD (&aMelds)[kChairCount][kMaxHandCards], int (&anCounts)[kChairCount]) const;

    int GetSeeCardsGranted() const { return m_bSeeCardsGranted; }
    void SetSeeCardsGranted(int bGranted) { m_bSeeCardsGranted = bGranted; }

    // The start record as the application's game-data buffer.
    uint8_t* GetGameDataBuffer(size_t* pnSize);

private:
    StartInfo m_start;
    RoundResult m_result;
    int m_bSeeCardsGranted = 0;
    int m_bResultIn = 0;  // a result came after the start record
};
