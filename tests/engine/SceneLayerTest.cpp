#include "engine/SceneLayer.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A layer over a 100 x 80 view centred on the world point (50, 40), so world
// and view coordinates agree until the centre moves.
class SceneLayerTest : public ::testing::Test
{
protected:
    SceneLayerTest() { m_layer.SetViewport(View(50, 40)); }

    static ViewRecord View(int cx, int cy) { return { 50, 40, 100, 80, cx, cy, 1000, 1000 }; }

    // A geometry block kept alive by the fixture, like an entity's own.
    EntityGeometry* Geo(int x, int y, int w, int h, int z, double dRotation = 0)
    {
        m_blocks.push_back({});
        EntityGeometry& g = m_blocks.back();
        g.m_nX = x;
        g.m_nY = y;
        g.m_nWidth = w;
        g.m_nHeight = h;
        g.m_nZ = z;
        g.m_dRotation = dRotation;
        g.m_nRadius = HalfDiagonal(w, h);
        return &g;
    }
    UINT Add(UINT nOwner, EntityGeometry* pGeometry, double dAlpha = 1)
    {
        UINT nId = m_layer.AddObject(nOwner, pGeometry, dAlpha, 1, &m_payload);
        m_layer.SetHitTestable(nId, 1);
        return nId;
    }
    std::vector<UINT> DrawOrder()
    {
        m_layer.BuildFullRenderList();
        std::vector<UINT> owners;
        for (const LayerEntry& item : m_layer.GetRenderList())
            owners.push_back(item.m_nOwner);
        m_layer.ClearRenderList();
        return owners;
    }
    std::vector<RECT> TakeDirty()
    {
        std::vector<RECT> rects;
        m_layer.GetDirtyRects(rects);
        return rects;
    }

    CSceneLayer m_layer;
    PayloadDescriptor m_payload = { PAYLOAD_PICTURE, 0, 32, 0, 0, nullptr, 0 };
    std::deque<EntityGeometry> m_blocks;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Culling writes the view position and the in-view bits; unrotated sprites
// are outside once their half size no longer reaches the view.
TEST_F(SceneLayerTest, CullsAgainstTheViewport)
{
    struct { int x, y; int bVisible; } cases[] = {
        { 50, 40, 1 }, { -5, 40, 1 }, { -6, 40, 0 },   // width 10: e = 5
        { 104, 40, 1 }, { 105, 40, 0 },                 // view x - e >= 100 is out
        { 50, -5, 1 }, { 50, -6, 0 }, { 50, 84, 1 }, { 50, 85, 0 },
    };
    for (const auto& c : cases)
    {
        EntityGeometry* g = Geo(c.x, c.y, 10, 10, 1);
        UINT nId = Add(1, g);
        EXPECT_EQ(c.bVisible, m_layer.FindObject(nId)->m_bVisible) << c.x << "," << c.y;
        EXPECT_EQ(c.bVisible ? DRAW_IN_VIEW : 0, g->m_nDrawFlags & DRAW_IN_VIEW);
    }
    // Scrolling the view re-culls: the centre moves right by 200.
    EntityGeometry* g = Geo(50, 40, 10, 10, 1);
    UINT nId = Add(2, g);
    m_layer.SetCenter(View(250, 40));
    EXPECT_EQ(0, m_layer.FindObject(nId)->m_bVisible);
    EXPECT_EQ(-150, g->m_nViewX);
    EXPECT_EQ(0, g->m_nDrawFlags & DRAW_IN_VIEW);

    // A rotated sprite is culled by its bounding circle, clip rectangle or not.
    m_layer.SetCenter(View(50, 40));
    EntityGeometry* turned = Geo(50 + 64 + 8, 40, 10, 10, 1, 45);  // view radius 64, sprite radius 7
    turned->m_nDrawFlags = DRAW_CLIP;
    turned->m_rcClip = { 0, 0, 100, 80 };
    EXPECT_EQ(0, m_layer.FindObject(Add(3, turned))->m_bVisible);
    turned = Geo(50 + 64 + 6, 40, 10, 10, 1, 45);
    EXPECT_EQ(1, m_layer.FindObject(Add(4, turned))->m_bVisible);
}

TEST_F(SceneLayerTest, ClipRectangleDecidesVisibility)
{
    struct { int x; double dRotation; int bVisible; } cases[] = {
        { 20, 0, 1 }, { 40, 0, 1 }, { 50, 0, 0 },  // box of width 10 at x 40: 35..46 meets clip 0..36
        { 20, 30, 1 }, { 40, 30, 1 }, { 55, 30, 0 },
    };
    for (const auto& c : cases)
    {
        EntityGeometry* g = Geo(c.x, 40, 10, 10, 1, c.dRotation);
        g->m_nDrawFlags = DRAW_CLIP;
        g->m_rcClip = { 0, 0, 36, 80 };
        EXPECT_EQ(c.bVisible, m_layer.FindObject(Add(1, g))->m_bVisible) << c.x << " rot " << c.dRotation;
    }
}

// The draw list holds shown sprites with a payload and a positive alpha, by z
// and then by owner, whatever the order of registration.
TEST_F(SceneLayerTest, DrawOrder)
{
    Add(7, Geo(10, 10, 4, 4, 5));
    Add(3, Geo(10, 10, 4, 4, 5));
    Add(9, Geo(10, 10, 4, 4, 1));
    Add(4, Geo(10, 10, 4, 4, 8), 0);  // alpha 0: registered, not drawn
    UINT nBare = m_layer.AddObject(5, Geo(10, 10, 4, 4, 2), 1, 1, nullptr);
    m_layer.SetHitTestable(nBare, 1);
    EXPECT_EQ((std::vector<UINT>{ 9, 3, 7 }), DrawOrder());
    EXPECT_EQ(4u, m_layer.HitTest(10, 10));  // both still hit-testable; z 8 wins
    EXPECT_EQ(4u, m_layer.GetObject(4));

    // Raising z moves a sprite up; hiding takes it out; GetTopZ (0) ignores it.
    EntityGeometry* g = Geo(10, 10, 4, 4, 50);
    UINT nId = Add(8, g);
    EXPECT_EQ((std::vector<UINT>{ 9, 3, 7, 8 }), DrawOrder());
    m_layer.ShowObject(nId, 50, 0, 1);
    EXPECT_EQ((std::vector<UINT>{ 9, 3, 7 }), DrawOrder());
    EXPECT_EQ(8, m_layer.GetTopZ(0));
    EXPECT_EQ(50, m_layer.GetTopZ(1));
    g->m_nZ = 0;
    m_layer.UpdateObject(nId, 0, 1, 1, g);
    EXPECT_EQ((std::vector<UINT>{ 8, 9, 3, 7 }), DrawOrder());
    m_layer.RemoveObject(nId);
    EXPECT_EQ((std::vector<UINT>{ 9, 3, 7 }), DrawOrder());
    EXPECT_EQ(0u, m_layer.GetObject(nId));
}

// Rectangles of dirty areas, merged in order: containment either way, or a
// shared pair of edges, joins two areas; anything else is appended.
TEST_F(SceneLayerTest, DirtyRectangles)
{
    EntityGeometry* g = Geo(20, 20, 10, 6, 1);
    UINT nId = Add(1, g);
    EXPECT_TRUE(SameRect({ 15, 17, 25, 23 }, TakeDirty()[0]));
    EXPECT_EQ(0, m_layer.HasDirty());

    g->m_nY = 40;  // moved down: old and new share left and right
    m_layer.UpdateObject(nId, 1, 1, 1, g);
    std::vector<RECT> rects = TakeDirty();
    ASSERT_EQ(1u, rects.size());
    EXPECT_TRUE(SameRect({ 15, 17, 25, 43 }, rects[0]));

    struct { RECT rcOld; int x, y, w, h; std::vector<RECT> expected; } cases[] = {
        { { 10, 10, 20, 20 }, 15, 15, 30, 30, { { 0, 0, 30, 30 } } },                       // new contains old
        { { 0, 0, 30, 30 }, 15, 15, 4, 4, { { 0, 0, 30, 30 } } },                           // old contains new
        { { 0, 10, 10, 20 }, 25, 15, 10, 10, { { 0, 10, 30, 20 } } },                       // same top and bottom
        { { 0, 0, 10, 10 }, 25, 25, 10, 10, { { 0, 0, 10, 10 }, { 20, 20, 30, 30 } } },    // apart
    };
    for (const auto& c : cases)
    {
        EntityGeometry* pArea = Geo(c.x, c.y, c.w, c.h, 1);
        pArea->m_nViewX = c.x;
        pArea->m_nViewY = c.y;
        m_layer.AddDirty(*pArea);
        std::vector<RECT> out = { c.rcOld };
        m_layer.GetDirtyRects(out);
        ASSERT_EQ(c.expected.size(), out.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(SameRect(c.expected[i], out[i])) << out[i].left << "," << out[i].top << ","
                                                         << out[i].right << "," << out[i].bottom;
    }
}

// Only sprites meeting a dirty rectangle, or marked for redraw, are listed,
// once each and in draw order.
TEST_F(SceneLayerTest, RenderListPicksDirtySprites)
{
    Add(1, Geo(10, 10, 4, 4, 1));
    Add(2, Geo(50, 40, 4, 4, 2));
    UINT nThird = Add(3, Geo(90, 70, 4, 4, 3, 45));
    Add(4, Geo(50, 42, 4, 4, 4));
    TakeDirty();
    std::vector<RECT> rects = { { 45, 35, 55, 45 }, { 0, 0, 100, 80 } };
    m_layer.BuildRenderList(rects);
    EXPECT_EQ(4u, m_layer.GetRenderList().size());
    m_layer.ClearRenderList();

    rects = { { 48, 38, 53, 43 }, { 86, 66, 89, 69 } };  // the second meets only the turned sprite's corner area
    m_layer.BuildRenderList(rects);
    std::vector<UINT> owners;
    for (const LayerEntry& item : m_layer.GetRenderList())
        owners.push_back(item.m_nOwner);
    EXPECT_EQ((std::vector<UINT>{ 2, 3, 4 }), owners);
    m_layer.ClearRenderList();

    m_layer.InvalidateObject(nThird);
    m_layer.BuildRenderList({});
    ASSERT_EQ(1u, m_layer.GetRenderList().size());
    EXPECT_EQ(3u, m_layer.GetRenderList()[0].m_nOwner);
    m_layer.ClearRenderList();
    m_layer.BuildRenderList({});  // the mark is used up
    EXPECT_TRUE(m_layer.GetRenderList().empty());
}

// Hit tests: strict bounds, highest z above the modal floor, rotation.
TEST_F(SceneLayerTest, HitTestAndModalFloor)
{
    Add(1, Geo(20, 20, 10, 10, 0));  // z 0: below the floor of 0
    EXPECT_EQ(0u, m_layer.HitTest(20, 20));
    Add(2, Geo(20, 20, 10, 10, 50));
    UINT nTop = Add(3, Geo(20, 20, 10, 10, 99));
    EXPECT_EQ(3u, m_layer.HitTest(20, 20));
    EXPECT_EQ(3u, m_layer.HitTest(24, 24));
    EXPECT_EQ(0u, m_layer.HitTest(25, 20));  // cx + (w + 1) / 2 is outside

    UINT nModal = Add(4, Geo(60, 60, 10, 10, 100));
    UINT nSecond = Add(5, Geo(70, 60, 10, 10, 40));
    ASSERT_NE(nullptr, m_layer.PushModal(nModal));
    EXPECT_EQ(nullptr, m_layer.PushModal(nModal));
    EXPECT_EQ(4u, m_layer.GetModal());
    EXPECT_EQ(0u, m_layer.HitTest(20, 20));  // z 99 is at the floor
    EXPECT_EQ(4u, m_layer.HitTest(60, 60));
    m_layer.PushModal(nSecond);
    EXPECT_EQ(3u, m_layer.HitTest(20, 20));  // floor 39 now
    m_layer.PopModal(nSecond);
    EXPECT_EQ(4u, m_layer.GetModal());
    EXPECT_EQ(0u, m_layer.HitTest(20, 20));
    m_layer.SetHitTestable(nModal, 0);
    EXPECT_EQ(0u, m_layer.GetModal());
    EXPECT_EQ(3u, m_layer.HitTest(20, 20));
    m_layer.RemoveObject(nTop);
    EXPECT_EQ(2u, m_layer.HitTest(20, 20));

    // A long thin sprite turned by 90 degrees is hit along y, not along x.
    Add(6, Geo(50, 40, 30, 2, 200, 90));
    EXPECT_EQ(6u, m_layer.HitTest(50, 52));
    EXPECT_EQ(0u, m_layer.HitTest(62, 40));

    // A scrolled view hit-tests in world coordinates.
    m_layer.SetCenter(View(80, 40));
    EXPECT_EQ(0u, m_layer.HitTest(50, 52));
    EXPECT_EQ(6u, m_layer.HitTest(20, 52));
}

TEST_F(SceneLayerTest, Coordinates)
{
    m_layer.SetCenter(View(150, 140));
    POINT world = m_layer.ViewToWorld(10, 20);
    EXPECT_EQ(110, world.x);
    EXPECT_EQ(120, world.y);
    POINT view = m_layer.WorldToView(110, 120);
    EXPECT_EQ(10, view.x);
    EXPECT_EQ(20, view.y);
    RECT rc = { 90, 120, 130, 300 };
    EXPECT_EQ(1, m_layer.WorldRectToView(&rc));
    EXPECT_TRUE(SameRect({ 0, 20, 30, 80 }, rc));
    rc = { 201, 120, 230, 130 };  // left beyond centre x + half width
    EXPECT_EQ(0, m_layer.WorldRectToView(&rc));
}

} // namespace
