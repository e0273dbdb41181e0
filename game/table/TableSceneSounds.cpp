// The table scene's sounds: the sound folder, the fixed table sounds, the
// countdown's voice, background music, and which seat speaks when.

#include "game/table/TableScene.h"

#include "engine/EngineClock.h"
#include "game/core/TableSounds.h"

#include <cstdio>
#include <cstdlib>

// The program folder is put straight before "sound", so it must end in a separator. Without an
// application the path is relative.
void CTableScene::SetSoundFolder(const char* pszName)
{
    const char* pszFolder = m_pApp ? m_pApp->GetProgramFolder() : "";
    CString strFolder;
    strFolder.Format("%ssound\\%s\\", pszFolder, pszName ? pszName : "");
    GetSoundPlayer().SetSoundFolder(strFolder);
}

void CTableScene::PlaySoundFile(const char* pszFile)
{
    GetSoundPlayer().PlayFile(pszFile);
}

void CTableScene::PlayTableSound(TableSound nSound)
{
    ::PlayTableSound(GetSoundPlayer(), nSound);
}

void CTableScene::PlayCountdownVoice(int nValue)
{
    if (m_bCountdownVoice)
        ::PlayCountdownVoice(GetSoundPlayer(), nValue, m_bMandarin);
}

void CTableScene::NextMusic()
{
    // Seeding on each call makes the pick depend on the engine time: the same time and count give
    // the same track.
    srand(GetEngineTime());
    const int nCount = m_pApp ? m_pApp->GetSettings().nMusicCount : 0;
    if (nCount <= 0)
        return;
    m_nMusicIndex = rand() % nCount;
    // The path is kept in the member so that PlayMusic can start the same track again without a
    // new pick.
    snprintf(m_szMusicPath, sizeof(m_szMusicPath), "%s", GetMusicFile(m_nMusicIndex).GetString());
    PlayMusic();
}

// Plays the track last picked by NextMusic. While none is picked, both the player and the music
// setting stay as they are; otherwise the setting is switched on as well.
void CTableScene::PlayMusic()
{
    if (!m_szMusicPath[0])
        return;
    CSoundPlayer& player = GetSoundPlayer();
    player.CloseMusic();
    player.SetMusicFile(m_szMusicPath);
    player.PlayMusic();
    if (m_pApp)
        m_pApp->GetSettings().nMusic = 1;
}

void CTableScene::BringToFront()
{
    if (m_pApp)
        m_pApp->BringToFront();
}

void CTableScene::SpeakOwnClaim(int nKind)
{
    if (CSeatArea* pSeat = GetOwnSeat())
        pSeat->PlayMeldVoice(nKind);
}

// A watcher hears the claims of all chairs, while a player hears his own chi here but not his own
// peng.
void CTableScene::SpeakClaimNotice(int nChair, int nKind)
{
    CSeatArea* pSeat = GetSeat(nChair);
    if (!pSeat)
        return;
    // The own player heard his peng or gang at the click.
    const int bHeard = nChair == m_nOwnChair && !m_bWatcher && nKind != MELD_VOICE_CHI;
    if (!bHeard)
        pSeat->PlayMeldVoice(nKind);
}

void CTableScene::SpeakCard(int nChair, int nCard)
{
    if (CSeatArea* pSeat = GetSeat(nChair))
        if (IsValidCard(nCard))
            pSeat->PlayCardVoice(nCard);
}

// One voice is played, the first that applies: a heaven win that is also big is spoken as heaven
// alone, although SettlementStamps lists both.
void CTableScene::SpeakWinner(int nChair, int bHeavenHu, int bEarthHu, int bBigHu)
{
    CSeatArea* pSeat = GetSeat(nChair);
    if (!pSeat)
        return;
    if (bHeavenHu)
        pSeat->PlayMeldVoice(MELD_VOICE_HEAVEN_HU);
    else if (bEarthHu)
        pSeat->PlayMeldVoice(MELD_VOICE_EARTH_HU);
    else if (bBigHu)
        pSeat->PlayMeldVoice(MELD_VOICE_BIG_HU);
    else
        pSeat->PlayMeldVoice(MELD_VOICE_HU);
}

void CTableScene::SpeakDrawnRound()
{
    // A drawn round has no winner to speak, so seat 0 does; without that seat it stays silent.
    if (CSeatArea* pSeat = GetSeat(0))
        pSeat->PlayMeldVoice(MELD_VOICE_DRAWN);
}

void CTableScene::ToggleVoiceLanguage()
{
    m_bMandarin = !m_bMandarin;
    // Seats are told to switch, not which language to use, so they agree with m_bMandarin, which
    // the countdown voice follows, only if they started out alike.
    for (CSeatArea* pSeat : m_apSeats)
        if (pSeat)
            pSeat->ToggleDialect();
}
