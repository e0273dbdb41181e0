/*
 * Picks and plays the spoken line for one seat. A meld or card is first turned into a file name
 * with a random variant; PlayVoice then joins sound folder, voice folder and file and hands the
 * full path to the player. SetVoice has to come first, as the folder starts out empty.
 */
#include "game/core/SeatVoice.h"

#include "game/core/VoiceNames.h"
#include "support/Log.h"

namespace {

const int kFemale = 1;

// Variant 2 with nPercent % odds, else 1.
int ChooseVariant(IRandomSource& random, int nPercent)
{
    return random.Below(100) < nPercent ? 2 : 1;
}

}  // namespace

CSeatVoice::CSeatVoice(CSoundPlayer& player, IRandomSource& random)
    : m_player(player), m_random(random), m_nGender(0), m_bDialect(0)
{
}

void CSeatVoice::SetVoice(const char* pszSoundFolder, int nGender, int bDialect)
{
    m_strSoundFolder = pszSoundFolder;
    m_nGender = nGender;
    m_bDialect = bDialect;
}

void CSeatVoice::PlayMeldVoice(int nKind)
{
    PlayVoice(GetMeldVoiceFile(nKind, ChooseVariant(m_random, 50)));
}

void CSeatVoice::PlayCardVoice(int nCard)
{
    PlayVoice(GetCardVoiceFile(nCard, ChooseVariant(m_random, 80)));
}

void CSeatVoice::PlayVoice(const CString& strFile)
{
    // An unknown meld kind or card has no file and stays silent.
    if (strFile.IsEmpty())
        return;
    const CString strPath = m_strSoundFolder + GetVoiceFolder(m_nGender == kFemale, m_bDialect) + strFile;
    if (strPath.GetLength() >= MAX_PATH)
    {
        ZkmLog("语音文件路径过长:%s", strPath.GetString());
        return;
    }
    m_player.PlayName(strPath);
}
