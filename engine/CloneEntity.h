#pragma once
// Clone payload (kind 1024): the renderer draws the source sprite's payload
// with the clone's own geometry.

#include "engine/PayloadView.h"

struct CloneRecord
{
    UINT m_nSourceSprite;
    int m_nSourceLayer;
};
const int CLONE_RECORD_SIZE = 8;

class CCloneEntity : public CPayloadView<CloneRecord, PAYLOAD_CLONE>
{
public:
    using CPayloadView::CPayloadView;
    // Nothing for a null source or a clone source. With bCopy the clone takes
    // the source's size, rotation and alpha (its position stays) and updates.
    void Bind(CEntity* pSource, int bCopy);
};
