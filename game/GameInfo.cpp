/*
 * Keeps a round's start record and its result side by side and answers questions about them with
 * bounded values. SetStartData and SetGameResult overwrite the records and switch m_bResultIn,
 * which helps decide whether the round counts as running. Chairs are tested before they index an
 * array and counts handed out are clamped to 0..21, since the start record can also be filled as
 * raw bytes through GetGameDataBuffer.
 */
#include "game/GameInfo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

bool IsChair(int nChair) { return nChair >= 0 && nChair < kChairCount; }

int ClampCount(int nCount) { return std::clamp(nCount, 0, kMaxHandCards); }

// Without a -1 the search stops at the array's end, so a full hand yields 21; ids behind the first
// -1 are copied too but not counted.
int CopyHand(const int32_t (&anIds)[kMaxHandCards], int (&anOut)[kMaxHandCards])
{
    std::copy(std::begin(anIds), std::end(anIds), anOut);
    return static_cast<int>(std::find(std::begin(anIds), std::end(anIds), kNoCard) - std::begin(anIds));
}

}  // namespace

CGameInfo::CGameInfo()
{
    Reset();
}

void CGameInfo::SetStartData(const GameSnapshot& record)
{
    m_start.head = record.head;
    m_start.blocks = record.blocks;
    m_bResultIn = 0;
}

void CGameInfo::SetGameResult(const RoundResult& result)
{
    m_result = result;
    m_bResultIn = 1;
}

int CGameInfo::GetStartHand(int (&anOut)[kMaxHandCards]) const
{
    return CopyHand(m_start.blocks.anHand, anOut);
}

int CGameInfo::GetResultHand(int nChair, int (&anOut)[kMaxHandCards]) const
{
    if (!IsChair(nChair)) {
        std::fill(std::begin(anOut), std::end(anOut), kNoCard);
        return 0;
    }
    return CopyHand(m_result.anHeld[nChair], anOut);
}

int CGameInfo::GetHandCount(int nChair) const
{
    return IsChair(nChair) ? ClampCount(m_start.blocks.anHeldCount[nChair]) : 0;
}

// The hands hold no card (-1): zeros would read as 21 cards of id 0.
void CGameInfo::Reset()
{
    std::memset(&m_start, 0, sizeof m_start);
    std::memset(&m_result, 0, sizeof m_result);
    m_bResultIn = 0;
    FillMinusOne(m_start.blocks.anHand, kMaxHandCards);
    for (auto& anHeld : m_result.anHeld)
        FillMinusOne(anHeld, kMaxHandCards);
}

CardTurnedNotifyBody CGameInfo::GetOperationSummary() const
{
    CardTurnedNotifyBody summary;
    std::memset(&summary, 0, sizeof summary);
    summary.nChair = m_start.head.nCurrentChair;
    summary.nCard = m_start.blocks.nLastCard;
    std::copy(std::begin(m_start.blocks.anOperation), std::end(m_start.blocks.anOperation), summary.anOperation);
    return summary;
}

int CGameInfo::HasWinnerBonusMelds() const
{
    const int nWinner = m_result.nWinner;
    return !IsDrawResult() && IsChair(nWinner) &&
           (m_result.anGangCount[nWinner] > 0 || m_result.anDealtFourCount[nWinner] > 0);
}

int CGameInfo::GetChairBonus(int nChair) const
{
    // Tested before the winner comparison: nWinner is -1 when nobody won, and chair -1 would
    // otherwise match it.
    if (!IsChair(nChair))
        return 0;
    if (nChair == m_result.nWinner)
        return GetWinnerAmount();
    // One gang and two dealt fours give 1 x 6 + 2 x 8 = 22.
    return ClampCount(m_result.anGangCount[nChair]) * 6 + ClampCount(m_result.anDealtFourCount[nChair]) * 8;
}

void CGameInfo::GetTableMelds(MELD (&aMelds)[kChairCount][kMaxHandCards], int (&anCounts)[kChairCount]) const
{
    std::memcpy(aMelds, m_start.blocks.aMelds, sizeof aMelds);
    for (int c = 0; c < kChairCount; ++c)
        anCounts[c] = ClampCount(m_start.blocks.anMeldCount[c]);
}

// The size covers the whole StartInfo, including the totals SetStartData leaves alone. Whoever
// fills the buffer must then call MarkStartRefilled, or an earlier result keeps IsRoundRunning at
// 0.
uint8_t* CGameInfo::GetGameDataBuffer(size_t* pnSize)
{
    *pnSize = sizeof m_start;
    return reinterpret_cast<uint8_t*>(&m_start);
}
