// The seven phrase-location tables: where each phrase of commentary, announcer, voices and arena
// one-shots lies in the speech file. The disc tool generates them from the file it writes.
#include "game/sound/vlSoundMgr.h"

namespace {
#include "phrase_tables.inc"
}  // namespace

const SoundFileInfo vlSoundMgr::s_pSoundFileInfo[kPhraseTables] = {
    {0, VCOMMENT_numvags, VCOMMENT_offset}, {0, VCOLOR_numvags, VCOLOR_offset},
    {0, VCOLOR2_numvags, VCOLOR2_offset},   {0, VANOUNCE_numvags, VANOUNCE_offset},
    {0, VVOICE_numvags, VVOICE_offset},     {0, VAMBIENT_numvags, VAMBIENT_offset},
    {0, VONESHOT_numvags, VONESHOT_offset},
};
