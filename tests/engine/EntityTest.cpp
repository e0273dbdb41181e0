/*
 * Checks CEntity, the object that holds position, size, alpha and visibility and passes changes on
 * to linked children and a sprite renderer. Changes are kept in the entity first and reach the
 * renderer's copy on Update, so the tests compare the entity's own values with what the fake
 * renderer stored. Link flags decide which changes a child follows. The tests cover that
 * propagation, the refusal of bad links and layers, and what Destroy takes apart.
 */
#include "engine/Entity.h"

#include "FakeSpriteRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct EntityTest : ::testing::Test
{
    // An attached bare entity with the given id, centred at (x, y), 10 x 10.
    CEntity& Make(UINT nId, int x = 0, int y = 0)
    {
        // Entities are held by pointer so that a reference returned earlier stays valid when the
        // vector grows.
        m_entities.push_back(std::make_unique<CEntity>(PAYLOAD_NONE, nullptr));
        CEntity& e = *m_entities.back();
        e.Init("e", x, y, 10, 10, 0, 0, 1, 1.0);
        e.SetId(nId);
        e.AttachToRenderer(&m_renderer, 2);
        return e;
    }

    // Declared before the entities, so it is destroyed after them and outlives the pointer that
    // AttachToRenderer was given.
    CFakeSpriteRenderer m_renderer;
    std::vector<std::unique_ptr<CEntity>> m_entities;
};

TEST_F(EntityTest, InitComputesRadiusAndEdges)
{
    // The radius is half the diagonal, rounded: 3 x 4 gives 2.5 and so 3, 10 x 10 gives 7.07 and
    // so 7. A width or height of 0 or less gives 0.
    struct { int w, h, nRadius; } cases[] = {
        { 0, 10, 0 }, { 10, 0, 0 }, { -4, 4, 0 }, { 3, 4, 3 }, { 10, 10, 7 }, { 1, 1, 1 },
    };
    for (const auto& c : cases) {
        CEntity e(PAYLOAD_NONE, nullptr);
        e.Init("x", 50, 60, c.w, c.h, 0, 0, 1, 1.0);
        EXPECT_EQ(c.nRadius, e.Geometry().m_nRadius) << c.w << "x" << c.h;
    }
    CEntity e(PAYLOAD_NONE, nullptr);
    // Half sizes round up, so width 5 reaches 3 to both sides (47 to 53) and height 8 reaches 4
    // (56 to 64). An odd size thus gets a box one larger than itself.
    e.Init("x", 50, 60, 5, 8, 0, 0, 1, 1.0);
    EXPECT_EQ(47, e.GetLeft());
    EXPECT_EQ(53, e.GetRight());
    EXPECT_EQ(56, e.GetTop());
    EXPECT_EQ(64, e.GetBottom());
}

TEST_F(EntityTest, AttachRefusesAKindWithoutPayloadAndBadLayers)
{
    CEntity picture(PAYLOAD_PICTURE, nullptr);
    picture.Init("p", 0, 0, 4, 4, 0, 0, 1, 1.0);
    // A picture entity must have its payload before it is attached; the result 0 means that no
    // sprite was made.
    EXPECT_EQ(0u, picture.AttachToRenderer(&m_renderer, 1));

    CEntity bare(PAYLOAD_NONE, nullptr);
    bare.Init("b", 0, 0, 4, 4, 0, 0, 1, 1.0);
    // The fake indexes its layer array without a check, so a bad layer has to be stopped by the
    // entity itself.
    EXPECT_EQ(0u, bare.AttachToRenderer(&m_renderer, 5));
    EXPECT_EQ(0u, bare.AttachToRenderer(&m_renderer, -1));
    EXPECT_EQ(0u, m_renderer.SpriteCount());
    const UINT nSprite = bare.AttachToRenderer(&m_renderer, 3);
    EXPECT_NE(0u, nSprite);
    EXPECT_EQ(3, bare.GetLayer());
    // Attaching again moves the sprite instead of leaving the old one behind.
    bare.AttachToRenderer(&m_renderer, 1);
    EXPECT_EQ(1u, m_renderer.SpriteCount());
}

TEST_F(EntityTest, UpdateSendsGeometryOnlyWhenDirtyAndFollowsUpdateLinks)
{
    CEntity& parent = Make(1);
    CEntity& child = Make(2);
    CEntity& other = Make(3);
    parent.LinkChild(&child, LINK_UPDATE | LINK_MOVE);
    parent.LinkChild(&other, LINK_MOVE);
    m_renderer.m_calls.clear();

    parent.MoveBy(5, 7);
    EXPECT_EQ(0, m_renderer.SpriteOf(parent)->geometry.m_nX);   // nothing reaches the renderer yet
    // The result counts the entities updated: the parent and the child linked with LINK_UPDATE.
    // The other child has moved in its own data, but its sprite stays where it was until it is
    // updated itself.
    EXPECT_EQ(2, parent.Update());
    EXPECT_EQ(5, m_renderer.SpriteOf(parent)->geometry.m_nX);
    EXPECT_EQ(7, m_renderer.SpriteOf(child)->geometry.m_nY);
    EXPECT_EQ(0, m_renderer.SpriteOf(other)->geometry.m_nX);    // moved but not updated
    EXPECT_EQ(5, other.GetX());
    EXPECT_EQ((std::vector<std::string>{ "update", "update" }), m_renderer.m_calls);

    m_renderer.m_calls.clear();
    // Alpha and visibility do not make the geometry dirty, so this Update sends "show" calls,
    // which carry no geometry.
    parent.SetAlpha(0.5);
    parent.Hide();
    parent.Update();
    EXPECT_EQ((std::vector<std::string>{ "show", "show" }), m_renderer.m_calls);
    EXPECT_EQ(0.5, m_renderer.SpriteOf(parent)->dAlpha);
    EXPECT_EQ(0, m_renderer.SpriteOf(parent)->bShown);

    // Without a sprite there is nothing to send and Update returns 0, yet the move itself still
    // takes effect.
    CEntity loose(PAYLOAD_NONE, nullptr);
    loose.Init("l", 0, 0, 1, 1, 0, 0, 1, 1.0);
    loose.MoveBy(1, 1);
    EXPECT_EQ(0, loose.Update());
    EXPECT_EQ(1, loose.GetX());
}

TEST_F(EntityTest, SettersPropagateAlongTheirLinkFlag)
{
    // One row per setter: the link flag it should follow, the call made on the parent, and a test
    // that tells whether an entity has changed.
    struct Case {
        const char* pszName;
        int nFlag;
        std::function<void(CEntity&)> change;
        std::function<bool(const CEntity&)> changed;   // on a child that starts like Make's
    };
    const RECT rc = { 1, 2, 3, 4 };
    // Parent and children start with equal values, so these rows show that a change arrives, not
    // whether a child takes the value or the difference. Scale cuts the fraction off: 10 * 1.55 =
    // 15.5 becomes 15.
    const Case cases[] = {
        { "MoveBy", LINK_MOVE, [](CEntity& e) { e.MoveBy(3, 4); },
          [](const CEntity& e) { return e.GetX() == 3 && e.GetY() == 4; } },
        { "MoveTo", LINK_MOVE, [](CEntity& e) { e.MoveTo(-2, 9); },
          [](const CEntity& e) { return e.GetX() == -2 && e.GetY() == 9; } },
        { "OffsetZ", LINK_Z, [](CEntity& e) { e.OffsetZ(5); }, [](const CEntity& e) { return e.GetZ() == 5; } },
        { "SetZ", LINK_Z, [](CEntity& e) { e.SetZ(-3); }, [](const CEntity& e) { return e.GetZ() == -3; } },
        { "ResizeBy", LINK_SIZE, [](CEntity& e) { e.ResizeBy(2, -1); },
          [](const CEntity& e) { return e.GetWidth() == 12 && e.GetHeight() == 9; } },
        { "SetSize", LINK_SIZE, [](CEntity& e) { e.SetSize(20, 30); },
          [](const CEntity& e) { return e.GetWidth() == 20 && e.GetHeight() == 30; } },
        { "Scale", LINK_SIZE, [](CEntity& e) { e.Scale(1.55, 0.5); },
          [](const CEntity& e) { return e.GetWidth() == 15 && e.GetHeight() == 5; } },
        { "SetAlpha", LINK_ALPHA, [](CEntity& e) { e.SetAlpha(0.25); },
          [](const CEntity& e) { return e.GetAlpha() == 0.25; } },
        { "SetHitTest", LINK_HIT_TEST, [](CEntity& e) { e.SetHitTest(1); },
          [](const CEntity& e) { return e.GetHitTest() == 1; } },
        { "SetClipRect", LINK_CLIP, [&](CEntity& e) { e.SetClipRect(rc); },
          [](const CEntity& e) { return e.Geometry().m_rcClip.bottom == 4 && (e.GetDrawFlags() & DRAW_CLIP); } },
        { "Hide", LINK_SHOW_HIDE, [](CEntity& e) { e.Hide(); }, [](const CEntity& e) { return !e.IsVisible(); } },
        { "RotateBy", LINK_ROTATE, [](CEntity& e) { e.RotateBy(30); },
          [](const CEntity& e) { return e.GetRotation() == 30; } },
    };
    UINT nId = 1;
    for (const Case& c : cases) {
        CEntity& parent = Make(nId++);
        CEntity& follower = Make(nId++);
        CEntity& bystander = Make(nId++);
        parent.LinkChild(&follower, c.nFlag);
        // The bystander gets the other flags but not the one under test, so it reacts if a setter
        // looks at the wrong bit. LINK_HIDE is left out because it would also follow Hide, and
        // LINK_WEAK because it ties the link to a sprite.
        parent.LinkChild(&bystander, 0x1FFFF & ~c.nFlag & ~(LINK_WEAK | LINK_HIDE | LINK_HIDDEN_BY_PARENT));
        c.change(parent);
        EXPECT_TRUE(c.changed(parent)) << c.pszName;
        EXPECT_TRUE(c.changed(follower)) << c.pszName;
        EXPECT_FALSE(c.changed(bystander)) << c.pszName;
    }
}

TEST_F(EntityTest, UnchangedValuesLeaveEntityCleanAndChildrenInPlace)
{
    CEntity& parent = Make(1, 10, 10);
    CEntity& child = Make(2, 20, 20);
    parent.LinkChild(&child, LINK_SIZE | LINK_MOVE | LINK_Z | LINK_ROTATE);
    // These calls ask for what the parent already has. The child would show a mistake: it stands
    // at 20, and passing on the target of MoveTo would pull it to 10.
    parent.SetSize(10, 10);
    parent.MoveTo(10, 10);
    parent.SetZ(0);
    parent.Scale(1.0, 1.0);
    parent.SetRotation(0);
    parent.RotateAround(0, 0, 0);
    // No Update has run, so this also needs AttachToRenderer in Make to leave the entity clean.
    EXPECT_FALSE(parent.IsDirty());
    EXPECT_FALSE(child.IsDirty());
    EXPECT_EQ(20, child.GetX());
}

TEST_F(EntityTest, RotationTurnsLinkedChildAboutParentCentre)
{
    CEntity& parent = Make(1, 100, 100);
    CEntity& child = Make(2, 110, 100);
    CEntity& grandchild = Make(3, 120, 100);
    parent.LinkChild(&child, LINK_ROTATE);
    child.LinkChild(&grandchild, LINK_ROTATE | LINK_MOVE);
    // The child's offset from the parent goes from (10, 0) to (0, -10), which puts it at (100,
    // 90).
    parent.RotateBy(90);
    EXPECT_EQ(100, child.GetX());
    EXPECT_EQ(90, child.GetY());
    EXPECT_EQ(90, child.GetRotation());
    // The grandchild follows the child's move and then turns about its new centre.
    EXPECT_EQ(100, grandchild.GetX());
    // The child's move of (-10, -10) first takes the grandchild to (110, 90). Turning its offset
    // (10, 0) about the child's new centre then gives (100, 80). With the two steps swapped it
    // would end elsewhere.
    EXPECT_EQ(80, grandchild.GetY());
    EXPECT_EQ(90, grandchild.GetRotation());

    parent.SetRotation(45);   // turns the child back by 45 degrees
    // The offset (0, -10) turned back by 45 degrees is (7.07, -7.07), rounded to (107, 93).
    EXPECT_EQ(107, child.GetX());
    EXPECT_EQ(93, child.GetY());
    EXPECT_EQ(45, child.GetRotation());
}

TEST_F(EntityTest, HideWithParentShowsBackOnlyWhatItHid)
{
    CEntity& parent = Make(1);
    CEntity& shown = Make(2);
    CEntity& hidden = Make(3);
    CEntity& both = Make(4);
    hidden.Hide();
    parent.LinkChild(&shown, LINK_HIDE);
    parent.LinkChild(&hidden, LINK_HIDE);
    parent.LinkChild(&both, LINK_SHOW_HIDE);

    parent.Hide();
    EXPECT_FALSE(shown.IsVisible());
    EXPECT_FALSE(both.IsVisible());
    // LINK_HIDDEN_BY_PARENT marks a child that this Hide really hid. The second child was hidden
    // before, gets no mark and therefore stays hidden when the parent is shown again.
    EXPECT_EQ(LINK_HIDE | LINK_HIDDEN_BY_PARENT, parent.GetLinkFlags(0));
    EXPECT_EQ(LINK_HIDE, parent.GetLinkFlags(1));

    parent.Show();
    EXPECT_TRUE(shown.IsVisible());
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_TRUE(both.IsVisible());
    // Showing the child uses up the mark. The child's own Hide below sets none, so the next Show
    // of the parent leaves it alone.
    EXPECT_EQ(LINK_HIDE, parent.GetLinkFlags(0));

    // A 0x1000 child is never shown by the parent on its own.
    shown.Hide();
    parent.Show();
    EXPECT_FALSE(shown.IsVisible());
}

TEST_F(EntityTest, LinkingMovesChildAndRefusesCycles)
{
    CEntity& a = Make(1);
    CEntity& b = Make(2);
    CEntity& c = Make(3);
    EXPECT_EQ(1, a.LinkChild(&c, LINK_MOVE));
    // A child has one parent at a time, so linking it to b takes it out of a's list.
    EXPECT_EQ(1, b.LinkChild(&c, LINK_MOVE));
    EXPECT_EQ(0, a.GetLinkCount());
    EXPECT_EQ(&b, c.GetParent());

    EXPECT_EQ(0, a.LinkChild(nullptr, 0));
    EXPECT_EQ(0, a.LinkChild(&a, LINK_MOVE));
    // A child may not become the parent of one of its ancestors, at whatever depth. Such a ring
    // would let a change that is passed on to children run round without end.
    EXPECT_EQ(0, c.LinkChild(&b, LINK_MOVE));   // b is c's parent
    EXPECT_EQ(1, a.LinkChild(&b, LINK_MOVE));
    EXPECT_EQ(0, c.LinkChild(&a, LINK_MOVE));   // a is c's grandparent
    a.MoveBy(1, 0);
    EXPECT_EQ(1, c.GetX());

    // Children are addressed by id here and by index in GetChild. Both flag calls return the flags
    // after the change, and 0 when no child has that id.
    EXPECT_EQ(LINK_MOVE | LINK_Z, a.SetLinkFlags(2, LINK_Z));
    EXPECT_EQ(LINK_Z, a.ClearLinkFlags(2, LINK_MOVE));
    EXPECT_EQ(0, a.SetLinkFlags(99, LINK_Z));
    EXPECT_EQ(0, a.UnlinkChild(99));
    EXPECT_EQ(nullptr, a.GetChild(1));
    EXPECT_EQ(nullptr, a.GetChild(-1));
    // UnlinkChild returned 0 for the unknown id as well, so the cleared parent pointer is what
    // proves the unlinking.
    EXPECT_EQ(0, a.UnlinkChild(2));
    EXPECT_EQ(nullptr, b.GetParent());
}

TEST_F(EntityTest, WeakLinkNeedsTheChildsSpriteAndSkipsItOnceLost)
{
    CEntity& parent = Make(1);
    CEntity& child = Make(2);
    CEntity loose(PAYLOAD_NONE, nullptr);
    loose.Init("l", 0, 0, 1, 1, 0, 0, 1, 1.0);
    loose.SetId(3);
    // A weak link remembers the child's sprite, so a child without a sprite cannot be linked this
    // way.
    EXPECT_EQ(0, parent.LinkChild(&loose, LINK_WEAK | LINK_MOVE));
    EXPECT_EQ(1, parent.LinkChild(&child, LINK_WEAK | LINK_MOVE));
    parent.MoveBy(2, 0);
    EXPECT_EQ(2, child.GetX());

    // The fake hands out a new id for each added sprite, so the remembered one no longer matches
    // and the next move passes the child by.
    child.AttachToRenderer(&m_renderer, 2);   // a new sprite id: the link no longer holds
    parent.MoveBy(2, 0);
    EXPECT_EQ(2, child.GetX());
}

int g_nFreedSize = -1;
void* g_pFreed = nullptr;
// Notes what the entity passes to its free function and then releases the record for real. The
// test later compares the pointer's value and does not read through it.
void RecordingFree(void* pRecord, int nSize)
{
    g_pFreed = pRecord;
    g_nFreedSize = nSize;
    FreePayloadRecord(pRecord, nSize);
}

TEST_F(EntityTest, DestroyFreesPayloadUnlinksAndRemovesSprite)
{
    CEntity& parent = Make(1);
    CEntity& child = Make(2);
    CEntity& grandchild = Make(3);
    parent.LinkChild(&child, LINK_MOVE);
    child.LinkChild(&grandchild, LINK_MOVE);

    CEntity picture(PAYLOAD_PICTURE, RecordingFree);
    picture.Init("p", 0, 0, 4, 4, 0, 0, 1, 1.0);
    void* pRecord = calloc(1, 32);
    // The 32 given here as the record's size must come back in the free callback.
    picture.SetPayload(NewPayload(PAYLOAD_PICTURE, 7, 32, 4, 4, pRecord, 0));
    ASSERT_NE(0u, picture.AttachToRenderer(&m_renderer, 1));
    EXPECT_EQ(picture.GetPayload(), m_renderer.SpriteOf(picture)->pPayload);
    const size_t nBefore = m_renderer.SpriteCount();
    picture.Destroy();
    EXPECT_EQ(pRecord, g_pFreed);
    EXPECT_EQ(32, g_nFreedSize);
    EXPECT_EQ(nullptr, picture.GetPayload());
    EXPECT_EQ(-1, picture.GetLayer());
    EXPECT_EQ(nBefore - 1, m_renderer.SpriteCount());

    // Destroying the middle of a chain unlinks it on both sides, so the grandchild loses its
    // parent and no longer moves. The object itself stays in m_entities until the fixture ends.
    child.Destroy();
    EXPECT_EQ(0, parent.GetLinkCount());
    EXPECT_EQ(nullptr, grandchild.GetParent());
    parent.MoveBy(1, 1);
    EXPECT_EQ(0, grandchild.GetX());
}

TEST_F(EntityTest, BringToFrontAndMapPointUseTheLayer)
{
    CEntity& a = Make(1);
    CEntity& b = Make(2);
    a.SetZ(40);
    // The renderer's copy of z changes on Update. Without this call the top of the layer would
    // still be 0 and not 40, and b would not land at 50.
    a.Update();
    b.BringToFront(1);
    EXPECT_EQ(50, b.GetZ());
    m_renderer.m_nScrollX = 100;
    POINT pt;
    b.MapPoint(&pt, 5, 6);
    EXPECT_EQ(105, pt.x);
    EXPECT_EQ(6, pt.y);
}

} // namespace
