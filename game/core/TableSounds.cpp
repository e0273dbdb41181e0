/*
 * Looks up the file name for a table sound or countdown value and passes it to the player.
 */
#include "game/core/TableSounds.h"

void PlayTableSound(CSoundPlayer& player, TableSound nSound)
{
    player.PlayFile(GetTableSoundFile(nSound));
}

void PlayCountdownVoice(CSoundPlayer& player, int nValue, int bMandarin)
{
    const CString strFile = GetCountdownVoiceFile(nValue, bMandarin);
    if (!strFile.IsEmpty())
        player.PlayFile(strFile);
}
