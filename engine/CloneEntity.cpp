/*
 * Makes an entity draw another one's picture by giving it a payload that names the source's sprite
 * and layer.
 */
#include "engine/CloneEntity.h"

#include <cstdlib>

void CCloneEntity::Bind(CEntity* pSource, int bCopy)
{
    if (!m_pEntity || !pSource || pSource->GetKind() == PAYLOAD_CLONE)
        return;
    // The record holds the sprite id and layer, not a pointer to the source entity.
    auto* pRecord = static_cast<CloneRecord*>(calloc(1, sizeof(CloneRecord)));
    *pRecord = { pSource->GetSpriteId(), pSource->GetLayer() };
    m_pEntity->SetPayload(NewPayload(PAYLOAD_CLONE, 0, CLONE_RECORD_SIZE, pSource->GetWidth(),
                                     pSource->GetHeight(), pRecord, 0));
    if (!bCopy)
        return;
    m_pEntity->SetSize(pSource->GetWidth(), pSource->GetHeight());
    m_pEntity->SetRotation(pSource->GetRotation());
    m_pEntity->SetAlpha(pSource->GetAlpha());
    m_pEntity->Update();
}
