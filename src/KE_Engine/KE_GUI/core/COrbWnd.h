// The window of the OrbGui framework. Every visible element is a COrbWnd (or
// a subclass) in one tree under a COrbRootWnd. A window exists as an object
// before it is created (no manager); Create attaches it under a parent,
// Destroy detaches it and resets its properties so it can be created again.
//
// The virtual operations keep one fixed order (numbered in the comments);
// subclasses append theirs after the last one. "Hook" slots do nothing (or
// return the stated constant) and exist to be overridden.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KE_GUI/core/CImageSet.h"
#include "KE_GUI/core/CWndClassInfo.h"
#include "KE_GUI/core/CWndProperty.h"
#include "KE_GUI/core/OrbTypes.h"

class CKERenderer_Texture;

namespace OrbGui {

class COrbGUIManager;
class IMouseEventHandler;
class CDragHandler;
class IOrbHook;
class CLayoutEntry;

// Key of GetImageSet, SetTextColour and the like: {1, index}.
struct ImageSetKey {
  int nKind = 1;
  int nIndex = 0;
};

// Image set indices of the base window.
enum ImageSetIndex : int {
  IMG_EXTRA = 0,
  IMG_FRAME = 1,
  IMG_NORMAL = 2,
  IMG_DISABLED = 3,
};

// Texture alignment of image pieces.
enum TextureAlign : uint32_t {
  TA_NONE = 0,
  TA_LEFT = 1,
  TA_RIGHT = 2,
  TA_CENTRE = 3,
};

// Sounds of soundNames.
enum WndSound : int { SOUND_PRESS = 0, SOUND_SHOW = 1, SOUND_HIDE = 2 };

// 1 bit per pixel alpha mask built from the normal background's texture.
struct CHitMask {
  std::vector<uint8_t> vecBits;
  int nWidth = 0;
  int nHeight = 0;
  int nStride = 0;  // bytes per row

  bool IsEmpty() const { return vecBits.empty(); }
  bool Test(int x, int y) const {
    return (vecBits[static_cast<size_t>(y) * nStride + x / 8] >> (x % 8)) & 1;
  }
};

// Optional hit rectangle relative to the window.
struct CHitRect {
  float fLeft = 0.f;
  float fTop = 0.f;
  float fRight = 0.f;
  float fBottom = 0.f;
  uint8_t bOn = 0;
};

class COrbWnd {
 public:
  static const CWndClassInfo s_ClassInfo;

  COrbWnd();
  COrbWnd(const COrbWnd&) = delete;
  COrbWnd& operator=(const COrbWnd&) = delete;

  /* 0 */ virtual const char* GetClassName() const;
  /* 1 */ virtual bool IsKindOf(const char* szName) const;
  /* 2 */ virtual ~COrbWnd();
  /* 3 */ virtual void LoadImages();
  /* 4 */ virtual void UnloadImages();
  /* 5 */ virtual void Destroy();
  // x, y relative to the parent; returns 0, or -1 when the parent is missing
  // or not created or this window is already created.
  /* 6 */ virtual int Create(const char* szText, uint32_t uStyle, int x, int y, int nWidth,
                             int nHeight, COrbWnd* pParent, const char* szFontName = "宋体",
                             int nFontSize = 12, uint32_t uID = 0xFFFFFFFFu);
  // Key tracking (phase 1 Z pressed, 2 Z released, else 0); 0 ends the
  // key's dispatch.
  /* 7 */ virtual int OnKeyTrack(unsigned uKey, int nPhase);
  /* 8 */ virtual void Hook8(int a, int b, int c, int d, int e);
  // Draws every piece; the clip defaults to the window (or the parent under
  // the clip-to-parent style).
  /* 9 */ virtual void DrawImageSet(CImageSet& set, const OrbRect* pClip = nullptr);
  /* 10 */ virtual void DrawTexture(CKERenderer_Texture* pTexture, const OrbRect& rcDest,
                                    const OrbRectF& rcSource, uint32_t uColour, int nMode = 0,
                                    float fAngle = 0.f);
  /* 11 */ virtual void Hook11(int a, int b, int c);
  // x, y relative to the window; pRect (root pixels) defaults to the window.
  /* 12 */ virtual void DrawText(const char* szText, int x, int y, uint32_t uColour,
                                 uint32_t uEdgeColour, const OrbRect* pRect = nullptr,
                                 bool bCentre = false, float fParam = 0.f);
  /* 13 */ virtual void DrawTextAligned(const char* szText, uint32_t uColour, uint32_t uEdgeColour);
  /* 14 */ virtual void DrawTextInRect(const char* szText, uint32_t uColour, uint32_t uEdgeColour);
  /* 15 */ virtual void RenderBackground();
  /* 16 */ virtual void RenderText();
  /* 17 */ virtual void OnPaint();
  /* 18 */ virtual void OnPostRender();
  /* 19 */ virtual void OnFrameEnd();
  /* 20 */ virtual void GetImageSize(int& nWidth, int& nHeight);
  /* 21 */ virtual void SetStyle(uint32_t uStyle);
  /* 22 */ virtual std::string GetDebugInfo();
  /* 23 */ virtual void OnLayoutDone();
  /* 24 */ virtual bool IsPressed();
  /* 25 */ virtual void CreateMouseHandlers();
  /* 26 */ virtual void DestroyMouseHandlers();
  /* 27 */ virtual void CreateNameBoard(const char* szLayoutName);
  /* 28 */ virtual void ShowNameBoard(const char* szText, int x, int nValue);
  /* 29 */ virtual void SetTopFlag(bool bTop);
  /* 30 */ virtual bool GetTopFlag();
  /* 31 */ virtual const char* GetNameBoardText();
  /* 32 */ virtual int GetNameBoardValue();
  /* 33 */ virtual void ShowTip();
  /* 34 */ virtual void ShowTipEx();
  /* 35 */ virtual COrbWnd* GetTopWnd();
  /* 36 */ virtual bool Hook36();
  /* 37 */ virtual void Hook37(int a);
  /* 38 */ virtual void SetEnable(bool bEnable);
  // Window is left out of drawing while set.
  /* 39 */ virtual void SetSkipRender(bool b);
  // Double clicks send event 624 to the parent while set.
  /* 40 */ virtual void SetDblClkNotify(bool b);
  // Never a mouse target while clear (default set).
  /* 41 */ virtual void SetHitEnabled(bool b);
  /* 42 */ virtual bool GetHitEnabled();
  /* 43 */ virtual void HideSilently();
  /* 44 */ virtual void ShowWnd(bool bShow);
  /* 45 */ virtual void Show();
  // Root pixels; the children move with the window.
  /* 46 */ virtual void SetWndRect(const OrbRect& rc, bool bFlag = false);
  /* 47 */ virtual void MoveTo(const OrbPoint& pt);
  /* 48 */ virtual void SetDefaultRect(const OrbRect& rc);
  /* 49 */ virtual void SetFocus();
  /* 50 */ virtual void KillFocus();
  /* 51 */ virtual int GetWidth();
  /* 52 */ virtual int GetHeight();
  /* 53 */ virtual void Hook53(int a);
  /* 54 */ virtual const char* GetText();
  /* 55 */ virtual void SetText(const char* szText);
  // Edits insert the text at the caret (ReplaceSel).
  /* 56 */ virtual void ReplaceSel(const char* szText);
  /* 57 */ virtual CImageSet* GetImageSet(const ImageSetKey& key);
  /* 58 */ virtual void SetTextColour(const ImageSetKey& key, uint32_t uArgb);
  /* 59 */ virtual uint32_t GetTextColour(const ImageSetKey& key);
  /* 60 */ virtual void SetEdgeColour(const ImageSetKey& key, uint32_t uArgb);
  /* 61 */ virtual uint32_t GetEdgeColour(const ImageSetKey& key);
  /* 62 */ virtual void SetTextParamA(float f);
  /* 63 */ virtual void SetTextParamB(float f);
  /* 64 */ virtual float GetTextParamA();
  /* 65 */ virtual float GetTextParamB();
  // Per-frame hook at the start of RenderBackground; opens the fade pass.
  /* 66 */ virtual void OnUpdate();
  /* 67 */ virtual COrbWnd* GetPart(int nKind);
  /* 68 */ virtual COrbWnd* GetCarriedWnd();
  /* 69 */ virtual bool IsType(uint32_t uType);
  /* 70 */ virtual bool IsActive();
  // x, y in root pixels; bWheel ignores the alpha mask.
  /* 71 */ virtual bool HitTest(int x, int y, bool bWheel = false);
  /* 72 */ virtual bool PtInImage(int x, int y);
  /* 73 */ virtual intptr_t WndProc(unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  /* 74 */ virtual bool BubbleWheel(unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  /* 75 */ virtual void OnLayoutLoaded();
  /* 76 */ virtual void OnParentMoved(int dx, int dy);
  // Whether a drag may move the window by ptDelta: only a window marked
  // movable (SetMovable) moves; a press that wobbles on any other window
  // stays a press, and its release a click.
  /* 77 */ virtual bool CanMove(const OrbPoint& ptDelta);
  /* 78 */ virtual void OnMoved(int dx, int dy);
  /* 79 */ virtual void OnShow(bool bShow);
  /* 80 */ virtual void PlaySound(int nIndex);
  /* 81 */ virtual void OnHeld(int x, int y);
  /* 82 */ virtual void OnDragging(const OrbPoint& ptGrab, const OrbPoint& pt);
  /* 83 */ virtual void Hook83(int a);
  /* 84 */ virtual bool Hook84(int a);
  /* 85 */ virtual bool Hook85(int a, int b);
  // The root answers the screen width and height.
  /* 86 */ virtual int GetScreenWidth();
  /* 87 */ virtual int GetScreenHeight();
  /* 88 */ virtual bool Hook88(int a);
  /* 89 */ virtual void Hook89(int a, int b, int c);
  // Tip windows: the text and the owner ShowTip gives them.
  /* 90 */ virtual void ReceiveTipText(const char* szText, COrbWnd* pOwner);
  // Tip windows: a pair of tip images from ShowTipEx.
  /* 91 */ virtual void ReceiveTipImages(const char* szFirst, const char* szSecond);
  /* 92 */ virtual void Hook92(int a, int b, int c, int d);
  /* 93 */ virtual void Hook93(int a, int b, int c, int d, int e);
  /* 94 */ virtual void Hook94(int a, int b);
  /* 95 */ virtual void Hide();
  // Returns the old value; lets this window receive event 519 from children.
  /* 96 */ virtual bool SetNotifyHover(bool b);
  // A pop-up answering non-zero lets mouse input reach windows outside it.
  /* 97 */ virtual int IsModeless();
  /* 98 */ virtual intptr_t OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                                     intptr_t lParam);
  /* 99 */ virtual void OnActivate(bool bActive);
  /* 100 */ virtual void OnCreate();
  /* 101 */ virtual void OnDestroy();
  /* 102 */ virtual void OnLayoutParam(const char* szParam);
  /* 103 */ virtual void OnChar(signed char ch, intptr_t lParam);
  /* 104 */ virtual void OnImeChar(uintptr_t wParam, intptr_t lParam);
  /* 105 */ virtual void OnKeyDown(unsigned uVk, intptr_t lParam);
  /* 106 */ virtual void OnKeyUp(unsigned uVk, intptr_t lParam);
  // Mouse handlers get the key flags and x, y relative to the window.
  /* 107 */ virtual void OnLButtonDblClk(unsigned uFlags, int x, int y);
  /* 108 */ virtual void OnLButtonDown(unsigned uFlags, int x, int y);
  /* 109 */ virtual void OnLButtonUp(unsigned uFlags, int x, int y);
  /* 110 */ virtual void OnMButtonDblClk(unsigned uFlags, int x, int y);
  /* 111 */ virtual void OnMButtonDown(unsigned uFlags, int x, int y);
  /* 112 */ virtual void OnMButtonUp(unsigned uFlags, int x, int y);
  /* 113 */ virtual void OnMouseMove(unsigned uFlags, int x, int y);
  /* 114 */ virtual bool OnMouseWheel(unsigned uKeyFlags, int nDelta, int x, int y);
  /* 115 */ virtual void OnRButtonDblClk(unsigned uFlags, int x, int y);
  /* 116 */ virtual void OnRButtonDown(unsigned uFlags, int x, int y);
  /* 117 */ virtual void OnRButtonUp(unsigned uFlags, int x, int y);
  /* 118 */ virtual bool OnSetCursor();
  /* 119 */ virtual void SetEdgeMode(int nMode);
  /* 120 */ virtual int GetEdgeMode();
  /* 121 */ virtual void Hook121(int a);
  /* 122 */ virtual bool Hook122();
  /* 123 */ virtual int GetScrollValue();
  // x, y relative to the window.
  /* 124 */ virtual bool HitTestMask(int x, int y);
  /* 125 */ virtual void OnDragBegin();
  /* 126 */ virtual void OnDragEnd();

  // ---- non-virtual interface ---------------------------------------------
  COrbWnd* FindChild(const char* szName);
  COrbWnd* GetParent() const { return m_pParent; }
  COrbWnd* GetFirstChild() const { return m_pFirstChild; }
  COrbWnd* GetLastChild() const { return m_pLastChild; }
  COrbWnd* GetPrevSibling() const { return m_pPrevSibling; }
  COrbWnd* GetNextSibling() const { return m_pNextSibling; }
  void GetRect(int& nLeft, int& nTop, int& nRight, int& nBottom) const;
  OrbRect GetRect() const;
  bool IsVisible() const;
  bool IsEnabled() const;
  bool IsCreated() const { return m_Prop.m_pManager != nullptr; }
  void SetMovable(bool bMovable) { m_Prop.m_bMovable = bMovable ? 1 : 0; }
  bool IsMovable() const { return m_Prop.m_bMovable != 0; }
  uint32_t GetStyle() const { return m_Prop.m_uStyle; }
  const std::string& GetName() const { return m_Prop.m_strName; }
  void SetName(const char* szName) { m_Prop.m_strName = szName ? szName : ""; }
  COrbGUIManager* GetManager() const { return m_Prop.m_pManager; }
  intptr_t NotifyParent(uint32_t uEvent, uintptr_t wParam, intptr_t lParam);
  // Font rule of the manager's slots.
  void SetFont(const char* szFontName, int nSize);
  bool SetFontFace(const char* szFontName, int nSize);
  void RegisterHook(IOrbHook* pHook, unsigned uFirstMsg, bool bFilter, bool bLast);
  void UnRegisterHook(IOrbHook* pHook, bool bFilter);
  void AddHookMsg(IOrbHook* pHook, unsigned uMsg, bool bFilter);
  // Builds this window and its children from the manager's layout template
  // named szLayoutName, as a child of pParent. A non-zero width-and-height
  // pair replaces the template's size, a non-zero x-and-y pair its position.
  // Returns 0, or -1 with the window left uncreated.
  int CreateFromLayout(const char* szLayoutName, COrbWnd* pParent, int nWidth = 0,
                       int nHeight = 0, int x = 0, int y = 0);
  // The template the window was built from (null for windows made in code).
  const CLayoutEntry* GetLayoutTemplate() const { return m_pLayoutTemplate; }
  void SetLayoutTemplate(const CLayoutEntry* pEntry) { m_pLayoutTemplate = pEntry; }

  // Moves this window in front of pBefore among its siblings (default: to the
  // top), keeping the bottom-group, top-group and layer rules.
  void BringToTop(COrbWnd* pBefore = nullptr);
  // The ancestor just below the root (itself when it is a root child).
  COrbWnd* GetTopLevelAncestor();
  // Brings this window's top-level ancestor to the top of the root.
  void BringTopLevelToTop();
  // Drawing of this window and its subtree (skips invisible windows).
  void RenderWindow();
  // Moves the window and its descendants by dx, dy.
  void MoveBy(int dx, int dy);
  // Grows / clears the alpha mask from the normal background's texture.
  void BuildHitMask();
  void SetHitRect(float fLeft, float fTop, float fRight, float fBottom);
  void ClearHitRect() { m_HitRect.bOn = 0; }
  void SetCursor(int nIdcCursor) { m_nCursor = nIdcCursor; }
  int GetCursor() const { return m_nCursor; }
  IMouseEventHandler* GetNormalHandler() const { return m_pNormalHandler; }
  CDragHandler* GetDragHandler() const { return m_pDragHandler; }
  bool GetNotifyHover() const { return m_bNotifyHover; }
  bool GetKeyCapture() const { return m_bKeyCapture; }
  void SetKeyCapture(bool b) { m_bKeyCapture = b; }
  void SetAcceptInput(bool b) { m_bAcceptInput = b; }
  // Text is drawn even where the window's look would hide it.
  void SetForceShowText(bool b) { m_bForceShowText = b; }
  bool GetForceShowText() const { return m_bForceShowText != 0; }
  bool GetUseFreeType() const { return m_bUseFreeType; }
  bool GetSkipRender() const { return m_bSkipRender; }
  // A child of the root takes the top of its new layer's place at once, so
  // that the root's children stay in layer order whether shown or not.
  void SetLayer(uint32_t uLayer);
  uint32_t GetLayer() const { return m_Prop.m_uLayer; }
  void SetAlpha(float fAlpha) { m_Prop.m_fAlpha = fAlpha; }
  void SetFade(float fFade) { m_Prop.m_fFade = fFade; }
  COrbWnd* GetNextPopup() const { return m_pNextPopup; }
  void SetNextPopup(COrbWnd* p) { m_pNextPopup = p; }
  std::vector<COrbWnd*>& GetSubWindows() { return m_vecSubWindows; }
  // The clip rectangle of the last RenderBackground.
  const OrbRect& GetClipRect() const { return m_rcClip; }
  CWndProperty& GetProperty() { return m_Prop; }
  const CWndProperty& GetProperty() const { return m_Prop; }

  // Mouse position relative to the window, in root pixels of the manager.
  OrbPoint GetMouseInWindow() const;

 protected:
  // The clip rectangle of a draw: the given one or the window, intersected
  // with the parent under the clip-to-parent style.
  OrbRect ClipRectFor(const OrbRect* pClip) const;
  // The text offset inside the window by the alignment style bits.
  void AlignText(const char* szText, int& x, int& y, bool& bCentre);
  int TextWidth(const char* szText);
  // The edge mode drawing uses (the shadow style turns 0 into 1).
  int EffectiveEdgeMode() const;

  CWndProperty m_Prop;
  COrbWnd* m_pParent = nullptr;
  COrbWnd* m_pFirstChild = nullptr;  // top of the z-order
  COrbWnd* m_pLastChild = nullptr;   // bottom
  COrbWnd* m_pPrevSibling = nullptr;  // toward the top
  COrbWnd* m_pNextSibling = nullptr;  // toward the bottom
  COrbWnd* m_pNextPopup = nullptr;
  int m_nCursor = -1;  // IDC id; -1: the manager's arrow
  CHitRect m_HitRect;
  uint8_t m_bAcceptInput = 0;
  IMouseEventHandler* m_pNormalHandler = nullptr;
  CDragHandler* m_pDragHandler = nullptr;
  int m_nEdgeMode = 0;
  uint8_t m_bForceShowText = 0;
  uint8_t m_bFullTexture = 0;
  uint8_t m_bNoClip = 0;
  uint8_t m_bOwnClip = 0;
  uint32_t m_uTextureAlign = TA_NONE;
  uint8_t m_bNotifyHover = 0;
  uint8_t m_bDblClkNotify = 0;
  uint8_t m_bUseFreeType = 0;
  uint8_t m_bKeyCapture = 0;
  uint8_t m_bSkipRender = 0;
  uint8_t m_bHitEnabled = 1;
  CHitMask m_HitMask;
  std::vector<COrbWnd*> m_vecSubWindows;
  double m_dZoom = -1.0;
  OrbRect m_rcClip;
  uint8_t m_bSoundsSuppressed = 0;
  uint8_t m_bFadePass = 0;  // OnUpdate opened the off-screen target
  const CLayoutEntry* m_pLayoutTemplate = nullptr;

 private:
  void LinkAtBottom(COrbWnd* pParent);
  void Unlink();
  void InsertBefore(COrbWnd* pBefore);
  void SetDefaultImageSets();
  void DestroyChildren();
  void SyncPopupList(bool bShow);
  friend class COrbGUIManager;
  friend class COrbRootWnd;
};

}  // namespace OrbGui
