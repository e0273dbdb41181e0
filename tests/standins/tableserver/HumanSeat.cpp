/*
 * Plays a seat by answering notifications. PlayTogether pumps the seats and calls Poll, which
 * moves the client's queue into Take; Take keeps the hand, the card on offer and its owner, and
 * leads on to Decide, Claim, Pass or Discard, whose requests bring the next notifications. Filled
 * m_scores mark the round as over, so PressStart, which clears them, has to come before a further
 * round is played.
 */
#include "HumanSeat.h"
#include "TableTestUtil.h"

#include "game/GameProtocol.h"
#include "rules/RoundRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

// The client and the clock are held by reference and must outlive the seat.
CHumanSeat::CHumanSeat(CTestClient& client, CManualRulesClock& clock, const RequestHead& head, bool bStall,
                       bool bWindowOver)
    : m_client(client), m_clock(clock), m_head(head), m_bStall(bStall), m_bWindowOver(bWindowOver)
{
}

void CHumanSeat::PressStart()
{
    // Left filled, the scores of the last round would make Poll take nothing and PlayTogether
    // report the new round as finished at once.
    m_scores.clear();
    m_client.Send(REQ_SEND_START, BodyOf(TableRequest{m_head, {}}));
}

// A round that stalls adds a failure without ending the test; the ids taken so far are still
// returned.
std::vector<uint32_t> CHumanSeat::PlayRound(std::vector<uint8_t>* pResult)
{
    m_ids.clear();
    PressStart();
    if (!PlayTogether({this}, m_clock))
        ADD_FAILURE() << "the round did not end";
    *pResult = m_result;
    return m_ids;
}

int CHumanSeat::Poll()
{
    // Stops at the scores, so whatever follows them stays queued for the next round.
    while (!m_client.notifications.empty() && m_scores.empty()) {
        // A copy, since the entry is popped before it is handled.
        const TestNotification note = m_client.notifications.front();
        m_client.notifications.pop_front();
        // Noted for ignored notifications too: PlayTogether tells from the length of this list
        // whether anything moved.
        m_ids.push_back(note.nId);
        if (note.nId == NOTIFY_SCORES)
            m_scores = note.body;
        else if (note.nId == GAME_NOTIFY_RESULT)
            m_result = note.body;
        else
            Take(note);
    }
    return !m_scores.empty();
}

// Cases that break bring a new card and go on to the decision at the end; cases that return leave
// the card on offer unchanged.
void CHumanSeat::Take(const TestNotification& note)
{
    const int nChair = m_head.nChair;
    int nOperation = 0;
    switch (note.nId) {
    case GAME_NOTIFY_START: {
        StartInfo info;
        ASSERT_EQ(1, ReadStartInfo(note.body.data(), note.body.size(), info));
        m_hand.assign(info.blocks.anHand, info.blocks.anHand + info.blocks.anHeldCount[nChair]);
        m_nCard = info.blocks.nLastCard;
        m_nOwner = info.blocks.nLastCardChair;
        nOperation = info.blocks.anOperation[nChair];
        break;
    }
    case GAME_NOTIFY_CARD_TURNED: {
        const auto body = BodyAs<CardTurnedNotifyBody>(note.body);
        m_nCard = body.nCard;
        m_nOwner = body.nChair;
        nOperation = body.anOperation[nChair];
        break;
    }
    case GAME_NOTIFY_CARD_DISCARDED: {
        const auto body = BodyAs<CardDiscardedNotifyBody>(note.body);
        m_nCard = body.anCards[0];
        m_nOwner = body.nChair;
        // The discarding chair has no claim on its own card.
        nOperation = body.nChair == nChair ? 0 : body.anOperation[nChair];
        break;
    }
    case GAME_NOTIFY_OWN_HAND: {
        const auto body = BodyAs<OwnHandNotifyBody>(note.body);
        m_hand.assign(body.anCards, body.anCards + body.nCardCount);
        // The discard waits for this notification because the hand held before the claim still
        // contains the melded cards.
        if (m_bMustDiscard && !m_bStall)
            Discard();
        return;
    }
    case GAME_NOTIFY_PASS:
        // The claim waited for a higher one that is gone: it goes out again.
        if (m_nLastClaim != 0)
            Claim(m_nLastClaim, m_lastClaim);
        return;
    case GAME_NOTIFY_PENG:
    case GAME_NOTIFY_CHI:
    case GAME_NOTIFY_GANG:
    case GAME_NOTIFY_GANG_ON_PENG:
        // The own hand follows a claim of the own chair; then a discard is due.
        m_nLastClaim = 0;
        m_bMustDiscard = BodyAs<MeldNotifyBody>(note.body).nClaimer == nChair;
        return;
    default:
        return;
    }
    // A new card makes the earlier claim stale; a later pass notice must not send it again.
    m_nLastClaim = 0;
    if (nOperation && !m_bStall)
        Decide(nOperation);
}

void CHumanSeat::Decide(int nOperation)
{
    ++m_nDecisions;
    ClaimRequestBody claim{};
    claim.head = m_head;
    claim.nOwner = m_nOwner;
    claim.nCard = m_nCard;
    claim.anCards[0] = claim.anCards[1] = claim.anCards[2] = -1;
    int n = 0;
    // Gathers up to three copies of the card on offer, in hand order. With 88 on offer and its
    // copies 95 and 102 in hand, the cards become 95, 102, -1.
    for (int nId : m_hand)
        if (GetCardCode(nId) == GetCardCode(m_nCard) && n < 3)
            claim.anCards[n++] = nId;
    uint32_t nRequest = 0;
    // The first match wins, from hu down to peng. Peng is claimed only if passing isn't offered
    // along with it: OP_PENG with OP_PASS leaves nRequest at 0 and ends in Pass, as does a chi.
    if (nOperation & OP_HU)
        nRequest = GAME_REQ_HU;
    else if (nOperation & OP_GANG)
        nRequest = GAME_REQ_GANG;
    else if (nOperation & OP_ADDED_GANG)
        nRequest = GAME_REQ_GANG_ON_PENG;
    else if ((nOperation & OP_PENG) && !(nOperation & OP_PASS))
        nRequest = GAME_REQ_PENG;
    if (nRequest == 0) {
        Pass();
        return;
    }
    if (nRequest == GAME_REQ_PENG)
        claim.anCards[2] = -1;
    std::vector<uint8_t> body = BodyOf(claim);
    if (nRequest == GAME_REQ_HU)
        body.resize(sizeof(HuRequestBody));
    Claim(nRequest, body);
}

void CHumanSeat::Claim(uint32_t nRequest, const std::vector<uint8_t>& body)
{
    uint32_t nCode = 0;
    // Kept so that a pass notice can repeat the same request. On such a repeat, body is
    // m_lastClaim itself, and the assignment changes nothing.
    m_nLastClaim = nRequest;
    m_lastClaim = body;
    ASSERT_EQ(1, m_client.Request(nRequest, body, &nCode));
    EXPECT_EQ(nRequest == GAME_REQ_HU ? uint32_t(REPLY_SUCCESS) : uint32_t(REPLY_CLAIM_ACCEPTED), nCode)
        << "chair " << m_head.nChair << " request " << nRequest << " card " << m_nCard;
}

// Passing the way the client does: asking for the next card after an own
// 将, 兵 or extra card; otherwise the pass button or, every other time, the
// claims window running out.
void CHumanSeat::Pass()
{
    uint32_t nCode = 0;
    if (m_nOwner == m_head.nChair && !IsPlainCard(m_nCard)) {
        ASSERT_EQ(1, m_client.Request(GAME_REQ_CARD, BodyOf(CardRequestBody{m_head, m_nCard, 0}), &nCode));
        EXPECT_EQ(uint32_t(REPLY_CLAIM_ACCEPTED), nCode) << "chair " << m_head.nChair << " card " << m_nCard;
    } else if (!m_bWindowOver || ++m_nPasses % 2) {
        // With m_bWindowOver set, the first pass counts to 1 and presses the button, the second
        // counts to 2 and takes the branch below. Without it the count doesn't move.
        m_client.Send(GAME_REQ_PASS, BodyOf(PassRequestBody{m_head, m_nOwner, m_nCard, {}}));
    } else {
        const WindowOverRequestBody over{m_head, 0, m_head.nTableNo, m_head.nChair, m_head.nUserId, {}};
        ASSERT_EQ(1, m_client.Request(GAME_REQ_WINDOW_OVER, BodyOf(over), &nCode));
        EXPECT_EQ(uint32_t(REPLY_SUCCESS), nCode);
    }
}

void CHumanSeat::Discard()
{
    // Cleared first, so the next own hand isn't answered with another discard.
    m_bMustDiscard = false;
    const auto card = std::find_if(m_hand.begin(), m_hand.end(), IsPlainCard);
    ASSERT_NE(card, m_hand.end());
    std::vector<uint8_t> body(DISCARD_REQUEST_MIN + 4);
    DiscardRequestBody discard{};
    discard.head = m_head;
    discard.nDiscardFlag = 1;
    discard.nCardCount = 1;
    std::memcpy(body.data(), &discard, sizeof discard);
    // The card id follows the fixed part. It is written after the struct, so it is what stands at
    // that offset.
    std::memcpy(body.data() + DISCARD_REQUEST_MIN, &*card, 4);
    uint32_t nCode = 0;
    ASSERT_EQ(1, m_client.Request(GAME_REQ_DISCARD, body, &nCode));
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), nCode);
}

// Gives up after 50 idle turns in a row; any notification taken sets the count back to 0.
int PlayTogether(const std::vector<CHumanSeat*>& seats, CManualRulesClock& clock)
{
    for (int nIdle = 0; nIdle < 50;) {
        bool bDone = true, bQuiet = true;
        // Twice: what one seat's pump made the server send the others is read
        // before anyone counts as quiet.
        for (int nPass = 0; nPass < 2; ++nPass)
            for (CHumanSeat* pSeat : seats)
                pSeat->Pump();
        for (CHumanSeat* pSeat : seats) {
            const size_t nTaken = pSeat->m_ids.size();
            // Called on its own line so that every seat is polled, even when an earlier one has
            // already settled bQuiet or bDone.
            pSeat->Poll();
            bQuiet = bQuiet && pSeat->m_ids.size() == nTaken;
            bDone = bDone && !pSeat->m_scores.empty();
        }
        if (bDone)
            return 1;
        if (bQuiet) {
            // Nothing moves: let the step delay pass and the time-outs act.
            ++nIdle;
            // 31000 is past the 30000 after which the table gives a silent drawer his card.
            clock.Advance(31000);
        } else {
            nIdle = 0;
        }
    }
    return 0;
}
