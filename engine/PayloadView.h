#pragma once
// The base of the payload kinds' classes: a view of one entity that works
// only when the entity is of the kind, and reaches its kind record.

#include "engine/Entity.h"

template <class TRecord, int nKind>
class CPayloadView
{
public:
    explicit CPayloadView(CEntity* pEntity)
        : m_pEntity(pEntity && pEntity->GetKind() == nKind ? pEntity : nullptr)
    {
    }
    // The kind record; null for an entity of another kind or before creation.
    TRecord* Record() const
    {
        PayloadDescriptor* pPayload = m_pEntity ? m_pEntity->GetPayload() : nullptr;
        return pPayload ? static_cast<TRecord*>(pPayload->m_pRecord) : nullptr;
    }

protected:
    CEntity* m_pEntity;
};
