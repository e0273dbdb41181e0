#pragma once
// Names of the table's sound files.
//
//   voices        "<sound folder><voice folder><file>": the voice folder by
//                 the speaker's sex and language, the file by the meld or card
//   table sounds  files of the scene's sound folder ("sound\\common\\")
//   music         "BkSound<n>.mid" of the scene's sound folder

#include "platform/mfc/core/CString.h"

// What a seat announces with PlayMeldVoice.
enum MeldVoiceKind {
    MELD_VOICE_CHI = 0,
    MELD_VOICE_PENG = 1,
    MELD_VOICE_GANG = 2,
    MELD_VOICE_HU = 3,
    MELD_VOICE_BIG_HU = 4,
    MELD_VOICE_EARTH_HU = 5,   // another chair won with no claim since the deal
    MELD_VOICE_HEAVEN_HU = 6,  // the banker won with no claim since the deal
    MELD_VOICE_DRAWN = 7,      // the round ended without a winner
};

// "女方言\\", "男方言\\", "女普通\\" or "男普通\\".
const char* GetVoiceFolder(int bFemale, int bDialect);

// The voice file of a meld kind in variant 1 or 2 (gang and hu have only
// variant 1, a drawn round has one file); "" for an unknown kind.
CString GetMeldVoiceFile(int nKind, int nVariant);

// The voice file naming a card in variant 1 or 2 (the five extra cards have
// one file each); "" for an id that is no card.
CString GetCardVoiceFile(int nCard, int nVariant);

// The fixed sounds of the table.
enum TableSound {
    TABLE_SOUND_DEALT,          // a dealt card reaches the own chair
    TABLE_SOUND_MELD,           // a meld effect, a requested card given
    TABLE_SOUND_DISCARDED,      // the own discard was accepted
    TABLE_SOUND_CARD_TOUCHED,   // the pointer entered an own movable card
    TABLE_SOUND_PASS,
    TABLE_SOUND_REVEAL,         // the hands are revealed
    TABLE_SOUND_RESULT_BOX,     // the settlement box opens
    TABLE_SOUND_HIDDEN_COMMAND,
};

const char* GetTableSoundFile(TableSound nSound);

// The countdown's voice for the values 5 down to 0, in Mandarin or the
// dialect; "" for other values, which are not spoken.
CString GetCountdownVoiceFile(int nValue, int bMandarin);

// "BkSound<n>.mid".
CString GetMusicFile(int nIndex);
