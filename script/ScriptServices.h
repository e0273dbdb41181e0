#pragma once
// IScriptServices: everything the script interpreter needs from the engine,
// so that the interpreter can run against a fake engine in tests. The engine
// side turns each call into its world-object operation; IScriptEntity is its
// view of one entity, found by id.

#include <cstdint>

// Payload kinds the built-ins check for.
enum : int
{
    SCRIPT_KIND_PICTURE = 1,
    SCRIPT_KIND_PLANE = 4096,
};

class IScriptEntity
{
public:
    virtual ~IScriptEntity() = default;
    virtual void MoveTo(int x, int y) = 0;
    virtual void MoveBy(int dx, int dy) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetAlpha(double dAlpha) = 0;
    virtual void SetZ(int nZ) = 0;
    virtual void OffsetZ(int dz) = 0;
    virtual void SetRotation(double dDegrees) = 0;
    virtual void RotateBy(double dDegrees) = 0;
    virtual void RotateAround(int x, int y, double dDegrees) = 0;
    virtual void SetSize(int nWidth, int nHeight) = 0;
    virtual void ResizeBy(int dw, int dh) = 0;
    // Hands the changed state to the renderer.
    virtual void Update() = 0;

    virtual int GetX() const = 0;  // centre
    virtual int GetY() const = 0;
    virtual int GetLeft() const = 0;
    virtual int GetRight() const = 0;
    virtual int GetTop() const = 0;
    virtual int GetBottom() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int IsVisible() const = 0;
    virtual double GetAlpha() const = 0;
    virtual int GetZ() const = 0;
    virtual double GetRotation() const = 0;
    virtual uint32_t GetParentId() const = 0;  // 0 without a parent
    virtual int GetKind() const = 0;           // payload kind
    virtual uint32_t GetChildId(int nIndex) const = 0;  // 0 without that child

    // Pictures (kind SCRIPT_KIND_PICTURE).
    virtual int GetFrame() const = 0;
    virtual void SetFrame(int nFrame) = 0;
    // Takes a frame of a named image; back colour 0xFF00FF.
    virtual void LoadImage(const char* pszImage, int nFrame) = 0;
    virtual void SetBackColor(uint32_t nColour) = 0;

    // Planes (kind SCRIPT_KIND_PLANE).
    virtual void ResizePlane(int nWidth, int nHeight) = 0;
    virtual void SetFillColor(uint32_t nColour) = 0;
    virtual void SetPlaneBackColor(uint32_t nColour) = 0;
    virtual void DrawBorder(uint32_t nColour) = 0;
    // Markup text at (x, y).
    virtual void DrawText(int x, int y, const char* pszText) = 0;
    // A frame of a named image at (x, y), unrotated, opaque, matte 0xFF00FF;
    // a size of 0 is the plane's size.
    virtual void BlitImage(int x, int y, const char* pszImage, int nFrame, int nWidth, int nHeight) = 0;
};

// Engine messages the interpreter sends to its own control.
enum : int
{
    SCRIPT_MSG_RESUME = 131,    // a run suspended by 等待 goes on
    SCRIPT_MSG_PARALLEL = 132,  // a parallel call starts
};

class IScriptServices
{
public:
    virtual ~IScriptServices() = default;

    // Engine message 88: the popup text box shows the (markup) text.
    virtual void ShowText(const char* pszText) = 0;
    // Delivers nMessage with the run context id to the interpreter's
    // OnMessage nDelayMs later, on a later frame (0: the next one); never
    // from inside this call.
    virtual void PostToSelf(int nMessage, int nContextId, int nDelayMs) = 0;
    virtual int GetViewWidth() = 0;
    virtual int GetViewHeight() = 0;
    // The engine's clock in ms.
    virtual int GetEngineTime() = 0;
    // One line of the engine log.
    virtual void WriteLog(const char* pszLine) = 0;
    virtual void PlaySoundFile(const char* pszFile) = 0;

    // New entities on layer 4 at (-100000, -100000), outside the view; each
    // returns the entity id, 0 when the creation failed.
    virtual uint32_t CreatePlane(int nWidth, int nHeight, uint32_t nFillColour) = 0;
    // A frame of a named image, colour key 0xFF00FF.
    virtual uint32_t CreatePicture(const char* pszImage, int nFrame) = 0;
    // Null for an unknown id; valid until the next call of these services.
    virtual IScriptEntity* FindEntity(uint32_t nId) = 0;
    virtual void DeleteEntity(uint32_t nId) = 0;
    // Nonzero when the link was made.
    virtual int LinkChild(uint32_t nParentId, uint32_t nChildId, int nFlags) = 0;
    virtual void RemoveChild(uint32_t nParentId, uint32_t nChildId) = 0;
    // Plays a picture's frames from frame 0: mode 0 rounds, 1 frames, 2 ms;
    // a count of -1 plays forever.
    virtual void Animate(uint32_t nId, int nMode, int nCount) = 0;
    // The resource base folder becomes the program folder + folder + "\\".
    virtual void SetResourceDir(const char* pszFolder) = 0;
    virtual void RegisterImageFile(const char* pszFile) = 0;
};
