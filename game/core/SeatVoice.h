#pragma once
// CSeatVoice: the voice a seat speaks with. The player's sex and the voice
// language the local player chose pick the voice folder below the sound
// folder; the meld or card picks the file, often one of two variants.
// Files are played by full path through the scene's sound player, so they
// are silent while its effects are muted.

#include "engine/SoundPlayer.h"
#include "platform/mfc/core/CString.h"
#include "rules/RandomSource.h"

class CSeatVoice
{
public:
    explicit CSeatVoice(CSoundPlayer& player, IRandomSource& random = DefaultRandomSource());

    // The sound folder ends with a backslash; gender 1 is female.
    void SetVoice(const char* pszSoundFolder, int nGender, int bDialect);
    void ToggleDialect() { m_bDialect = !m_bDialect; }

    // A MeldVoiceKind: chi, peng and the big, earth and heaven hu in either
    // variant at even odds.
    void PlayMeldVoice(int nKind);
    // The card's name, in variant 2 four times out of five.
    void PlayCardVoice(int nCard);

private:
    void PlayVoice(const CString& strFile);

    CSoundPlayer& m_player;
    IRandomSource& m_random;
    CString m_strSoundFolder;
    int m_nGender;
    int m_bDialect;
};
