/*
 * Stands in for the real renderer so that tests can see what an entity sent. AddObject copies the
 * values into a sprite and returns its id; ShowObject and UpdateObject overwrite that copy, the
 * second one including the geometry. The copies make a missing update visible, because later
 * changes in an entity do not show here by themselves. Hit tests, the highest z and the modal
 * entity are worked out from the stored sprites. Nothing is drawn, and layer numbers must be in
 * range because they index an array directly.
 */
#pragma once
// Test helper: a sprite renderer that keeps each layer's sprites (owner,
// geometry, alpha, shown, hit-test flag), a modal stack and the calls it got.

#include "engine/Entity.h"
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class CFakeSpriteRenderer : public ISpriteRenderer
{
public:
    struct Sprite {
        UINT nOwner;
        EntityGeometry geometry;
        double dAlpha;
        int bShown;
        int bHitTest;
        int nZ;
        // Borrowed from the caller and not freed here.
        PayloadDescriptor* pPayload;
    };

    UINT AddObject(int nLayer, UINT nOwner, EntityGeometry* pGeometry, double dAlpha,
                   int bShown, PayloadDescriptor* pPayload) override
    {
        // Ids start at 1 and are not reused, so 0 can mean "no sprite" and an old id cannot match
        // a newer sprite.
        const UINT nId = m_nNextId++;
        m_layers[nLayer][nId] = { nOwner, *pGeometry, dAlpha, bShown, 0, pGeometry->m_nZ, pPayload };
        m_calls.push_back("add");
        return nId;
    }
    void ShowObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha) override
    {
        m_calls.push_back("show");
        // The call is recorded above even when the id is unknown; the change itself is then
        // dropped.
        if (Sprite* p = Find(nLayer, nId)) {
            p->bShown = nMode;
            p->nZ = nZ;
            p->dAlpha = dAlpha;
        }
    }
    void UpdateObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha,
                      EntityGeometry* pGeometry) override
    {
        m_calls.push_back("update");
        if (Sprite* p = Find(nLayer, nId)) {
            p->bShown = nMode;
            p->nZ = nZ;
            p->dAlpha = dAlpha;
            p->geometry = *pGeometry;
        }
    }
    void RemoveObject(int nLayer, UINT nId) override
    {
        m_calls.push_back("remove");
        m_layers[nLayer].erase(nId);
        // A removed sprite must not stay on the modal stack, where GetModal would look for it in
        // vain.
        PopModal(nId);
    }
    int SetHitTestable(int nLayer, UINT nId, int bOn) override
    {
        Sprite* p = Find(nLayer, nId);
        if (!p)
            return 0;
        p->bHitTest = bOn;
        return 1;
    }
    void InvalidateObject(int nLayer, UINT nId) override { m_invalidated.push_back({ nLayer, nId }); }
    UINT GetObject(int nLayer, UINT nId) override
    {
        Sprite* p = Find(nLayer, nId);
        return p ? p->nOwner : 0;
    }
    void PushModal(UINT nId) override
    {
        // Taking the id out first keeps it on the stack once; pushing it again moves it to the
        // top.
        PopModal(nId);
        m_modal.push_back(nId);
    }
    void PopModal(UINT nId) override
    {
        auto it = std::find(m_modal.begin(), m_modal.end(), nId);
        if (it != m_modal.end())
            m_modal.erase(it);
    }
    UINT GetModal() override
    {
        // Modal sprites are looked up on the top layer, so an id pushed from another layer gives
        // 0.
        return m_modal.empty() ? 0 : GetObject(RENDER_TOP_LAYER, m_modal.back());
    }
    int GetTopZ(int nLayer, int bAll) override
    {
        // Starting at 0 means that an empty layer, or one with negative z values, reports 0.
        // Hidden sprites count when bAll is set.
        int nTop = 0;
        for (auto& entry : m_layers[nLayer])
            if (bAll || entry.second.bShown)
                nTop = std::max(nTop, entry.second.nZ);
        return nTop;
    }
    POINT ViewToWorld(int, int x, int y) override { return { x + m_nScrollX, y + m_nScrollY }; }
    int WorldRectToView(int, RECT* pRect) override
    {
        // Scrolling is not applied here. A rectangle outside the view is refused and left
        // unchanged, and one that only touches an edge counts as outside; -10 to 20 is cut to 0 to
        // 20.
        if (pRect->right <= 0 || pRect->bottom <= 0 || pRect->left >= m_nViewWidth || pRect->top >= m_nViewHeight)
            return 0;
        pRect->left = std::max<LONG>(pRect->left, 0);
        pRect->top = std::max<LONG>(pRect->top, 0);
        pRect->right = std::min<LONG>(pRect->right, m_nViewWidth);
        pRect->bottom = std::min<LONG>(pRect->bottom, m_nViewHeight);
        return 1;
    }
    void Invalidate(int nLeft, int nTop, int nRight, int nBottom) override
    {
        m_invalidRects.push_back({ nLeft, nTop, nRight, nBottom });
    }
    UINT GetRenderTime() override { return m_nRenderTime; }
    // Shown hit-testable sprites whose box holds the point, top layer and
    // highest z first; the modal floor is not modelled.
    UINT HitTest(int x, int y) override
    {
        for (int nLayer = RENDER_LAYER_COUNT - 1; nLayer >= 0; --nLayer) {
            const Sprite* pBest = nullptr;
            for (auto& entry : m_layers[nLayer]) {
                const Sprite& s = entry.second;
                const EntityGeometry& g = s.geometry;
                // Half sizes round up and the far edge is left out: width 5 at x 50 is hit from 47
                // to 52. With equal z the lower id wins, as the map runs in id order and a later
                // sprite must be strictly higher.
                const int hw = (g.m_nWidth + 1) / 2, hh = (g.m_nHeight + 1) / 2;
                if (s.bShown && s.bHitTest && x >= g.m_nX - hw && x < g.m_nX + hw && y >= g.m_nY - hh
                    && y < g.m_nY + hh && (!pBest || s.nZ > pBest->nZ))
                    pBest = &s;
            }
            if (pBest)
                return pBest->nOwner;
        }
        return 0;
    }

    Sprite* Find(int nLayer, UINT nId)
    {
        // Returns null for an unknown id. The pointer stays valid until that sprite is removed,
        // because a map does not move its elements.
        auto it = m_layers[nLayer].find(nId);
        return it == m_layers[nLayer].end() ? nullptr : &it->second;
    }
    // The sprite of an attached entity.
    Sprite* SpriteOf(const CEntity& entity) { return Find(entity.GetLayer(), entity.GetSpriteId()); }
    size_t SpriteCount() const
    {
        size_t n = 0;
        for (auto& layer : m_layers)
            n += layer.size();
        return n;
    }

    std::map<UINT, Sprite> m_layers[RENDER_LAYER_COUNT];
    std::vector<UINT> m_modal;
    // Holds "add", "show", "update" and "remove" in the order received; tests clear it before the
    // step they want to look at.
    std::vector<std::string> m_calls;
    std::vector<std::pair<int, UINT>> m_invalidated;
    std::vector<RECT> m_invalidRects;
    UINT m_nNextId = 1;
    UINT m_nRenderTime = 0;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nViewWidth = 800;
    int m_nViewHeight = 600;
};
