/*
 * Adapts engine entities to the interface through which the script functions work. One view can
 * serve many entities in turn: SetEntity chooses the target, and every later call goes to it until
 * the next SetEntity. Most operations forward directly to the entity, while those for pictures,
 * planes and links are defined in the source file. The view holds no entity state of its own, so
 * reads always reflect the engine's current values.
 */
#pragma once
// CScriptEntityView: the script built-ins' view (IScriptEntity) of one engine
// entity, with the picture and plane operations of its payload. Image names
// become picture rectangles through IScriptImageFrames, which the engine's
// image look-up provides; an unknown name gives an all-zero rectangle.

#include "engine/Entity.h"
#include "engine/PlaneEntity.h"
#include "script/ScriptServices.h"

// Separates the view from the engine's image store: the view knows images only by name and frame
// number and gets back the image id and source rectangle.
class IScriptImageFrames
{
public:
    virtual ~IScriptImageFrames() = default;
    virtual ImageFrameRef GetImageFrame(const char* pszImage, int nFrame) = 0;
};

class CScriptEntityView : public IScriptEntity
{
public:
    // Leaves the view without an entity; SetEntity must come before any other call.
    explicit CScriptEntityView(IScriptImageFrames& frames) : m_frames(frames) {}
    // The entity the view works on from now (not null).
    void SetEntity(CEntity* pEntity) { m_pEntity = pEntity; }

    void MoveTo(int x, int y) override { m_pEntity->MoveTo(x, y); }
    void MoveBy(int dx, int dy) override { m_pEntity->MoveBy(dx, dy); }
    void Show() override { m_pEntity->Show(); }
    void Hide() override { m_pEntity->Hide(); }
    void SetAlpha(double dAlpha) override { m_pEntity->SetAlpha(dAlpha); }
    void SetZ(int nZ) override { m_pEntity->SetZ(nZ); }
    void OffsetZ(int dz) override { m_pEntity->OffsetZ(dz); }
    void SetRotation(double dDegrees) override { m_pEntity->SetRotation(dDegrees); }
    void RotateBy(double dDegrees) override { m_pEntity->RotateBy(dDegrees); }
    void RotateAround(int x, int y, double dDegrees) override { m_pEntity->RotateAround(x, y, dDegrees); }
    void SetSize(int nWidth, int nHeight) override { m_pEntity->SetSize(nWidth, nHeight); }
    void ResizeBy(int dw, int dh) override { m_pEntity->ResizeBy(dw, dh); }
    // The setters above do not call this themselves; OperateEntity does so once after its last
    // word.
    void Update() override { m_pEntity->Update(); }

    int GetX() const override { return m_pEntity->GetX(); }
    int GetY() const override { return m_pEntity->GetY(); }
    int GetLeft() const override { return m_pEntity->GetLeft(); }
    int GetRight() const override { return m_pEntity->GetRight(); }
    int GetTop() const override { return m_pEntity->GetTop(); }
    int GetBottom() const override { return m_pEntity->GetBottom(); }
    int GetWidth() const override { return m_pEntity->GetWidth(); }
    int GetHeight() const override { return m_pEntity->GetHeight(); }
    int IsVisible() const override { return m_pEntity->IsVisible(); }
    double GetAlpha() const override { return m_pEntity->GetAlpha(); }
    int GetZ() const override { return m_pEntity->GetZ(); }
    double GetRotation() const override { return m_pEntity->GetRotation(); }
    uint32_t GetParentId() const override;
    int GetKind() const override { return m_pEntity->GetKind(); }
    uint32_t GetChildId(int nIndex) const override;

    // Meant for picture entities. The view does not check the kind; CallEntityFunction does before
    // it calls OperatePicture.
    int GetFrame() const override;
    void SetFrame(int nFrame) override;
    void LoadImage(const char* pszImage, int nFrame) override;
    void SetBackColor(uint32_t nColour) override;

    // Likewise for planes, with the kind checked by the caller.
    void ResizePlane(int nWidth, int nHeight) override;
    void SetFillColor(uint32_t nColour) override;
    void SetPlaneBackColor(uint32_t nColour) override;
    void DrawBorder(uint32_t nColour) override;
    void DrawText(int x, int y, const char* pszText) override;
    void BlitImage(int x, int y, const char* pszImage, int nFrame, int nWidth, int nHeight) override;

private:
    // Held by reference, so the provider must outlive the view.
    IScriptImageFrames& m_frames;
    // Not owned, and used without a null check by the methods above. After the entity is deleted
    // the view must be given another one before further use.
    CEntity* m_pEntity = nullptr;
};
