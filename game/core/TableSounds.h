#pragma once
// The table's fixed sounds and the countdown's voice, played from the sound
// folder of the scene's sound player (the program folder's "sound\\common\\").

#include "engine/SoundPlayer.h"
#include "game/core/VoiceNames.h"

void PlayTableSound(CSoundPlayer& player, TableSound nSound);

// Speaks the countdown's values 5 down to 0; other values are silent.
void PlayCountdownVoice(CSoundPlayer& player, int nValue, int bMandarin);
