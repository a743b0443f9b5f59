// What crosses files inside USER: the window and class records, the handle
// tables, geometry, painting and the queue's internal entries. The drivers
// and the tests reach USER through this header too.
#pragma once

#include "win16.h"
#include "gdi/gdi_internal.h"

#include <memory>
#include <string>
#include <vector>

namespace win16 {

// ---- screen and metrics ----------------------------------------------------
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

// ---- classes ---------------------------------------------------------------
struct WindowClass {
    std::string name;
    WNDCLASS wc{};
    std::string menu_name;  // copy of lpszMenuName when it is a string
    bool builtin = false;   // registered by the platform itself
};

WindowClass* FindWindowClass(const char* name);
// Drops every class the program registered (the built-in ones stay).
void UnregisterProgramClasses();

// ---- windows ---------------------------------------------------------------
enum WindowFlags : unsigned {
    WF_INTERNAL = 1,  // made by the platform (message box, popup menu): not the program's main window
    WF_MESSAGEBOX = 2,
    WF_POPUPMENU = 4,
    WF_DESKTOP = 8,
    WF_SHOWN_ONCE = 16,  // has been shown: the first showing sends WM_SIZE and WM_MOVE
};

// A scroll bar's range and position; `hidden` for a standard bar whose
// range was made empty; the rest while the mouse holds it.
struct ScrollBarState {
    int min = 0, max = 100, pos = 0;
    bool hidden = false;
    bool tracking = false;
    int pressed = -1;   // SB_LINEUP ... SB_THUMBTRACK: the part held
    int track_pos = 0;  // where the dragged thumb is
};

struct Window {
    HWND hwnd = 0;
    WindowClass* cls = nullptr;
    WNDPROCPTR proc = nullptr;
    DWORD style = 0, exstyle = 0;
    HWND parent = 0;             // for WS_CHILD windows
    HWND owner = 0;              // for top-level windows
    std::vector<HWND> children;  // z-order, top first (= creation order)
    std::string text;
    RECT rect{};  // outer rectangle: screen coordinates (top-level) or parent's client coordinates
    WORD id = 0;
    HMENU menu = 0;     // menu bar of a top-level window
    HMENU sysmenu = 0;  // its own copy of the system menu, made on demand
    HINSTANCE instance = 0;
    std::vector<uint8_t> extra;  // cbWndExtra bytes, plus room for a LONG read at the last offset
    unsigned flags = 0;
    bool destroying = false;
    bool minimized = false, maximized = false;
    RECT normal_rect{};  // rectangle to restore to
    // Update region, kept as one rectangle in client coordinates.
    bool has_update = false;
    bool erase_pending = false;
    RECT update{};
    bool in_paint = false;             // BeginPaint was called for the WM_PAINT being handled
    std::unique_ptr<Surface> surface;  // top-level windows only
    ScrollBarState scroll[3];          // SB_HORZ, SB_VERT, SB_CTL
};

Window* GetWnd(HWND wnd);  // nullptr when the handle names no live window
bool IsTopLevel(const Window* w);
HWND TopLevelOf(HWND wnd);
// All live top-level windows, top of the z-order first.
const std::vector<HWND>& TopLevelWindows();
void BringToTop(HWND top);
HWND DesktopHandle();
// The last drag (DragObject) ended over a window of another program: until
// its drop is delivered, WindowFromPoint gives the desktop window where no
// window of ours is, and WM_DROPFILES posted to the desktop goes to that
// program (DesktopWindowProc).
extern bool DragEndedOnOtherProgram;
// Called when the queue is empty: a drag that ended over another program
// and whose caller has returned without posting its WM_DROPFILES to the
// desktop window is cancelled there (XdndLeave).
void SettleDragOut();
LRESULT CALLBACK DesktopWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
// The program's main window: the first top-level window it created that no
// other window owns.
HWND MainWindow();
// Destroys every window (tests' reset).
void DestroyAllWindows();
// True when the window and all its ancestors are visible.
bool IsReallyVisible(const Window* w);
// True when the window and its top-level ancestors accept input.
bool AcceptsInput(HWND wnd);

// ---- geometry --------------------------------------------------------------
// Non-client edges of a window in pixels.
struct NonClient {
    int left = 0, top = 0, right = 0, bottom = 0;
    int frame = 0;     // border thickness
    int caption = 0;   // caption height (0 when none)
    int menu_bar = 0;  // menu bar height (0 when none)
    int vscroll = 0, hscroll = 0;
};
NonClient NonClientOf(const Window* w);
// Client rectangle relative to the window's own top-left corner.
RECT ClientInWindow(const Window* w);
// Window's top-left in screen coordinates.
POINT WindowScreenOrigin(const Window* w);
// Client origin in screen coordinates.
POINT ClientScreenOrigin(const Window* w);
// Client origin in the top-level surface's coordinates, and the region of
// that surface where the client area may draw (clipped to every ancestor).
POINT ClientSurfaceOrigin(const Window* w);
RECT ClientSurfaceClip(const Window* w);
// Finds the deepest enabled-or-not visible child of `top` under a screen point.
HWND ChildAtScreenPoint(HWND top, POINT screen);
// HTCLIENT, HTCAPTION, HTSYSMENU, HTMENU, HTMINBUTTON ... for a screen point.
int NonClientHitTest(const Window* w, POINT screen);
// Gives a top-level window's surface the size of its rectangle, at least 1
// and at most MAX_SURFACE pixels each way (what lies beyond is not drawn).
constexpr int MAX_SURFACE = 4096;
void FitSurface(Window* w);
// Sends WM_SIZE/WM_MOVE as needed after a rectangle change.
void SetWindowRectInternal(HWND wnd, const RECT& r, bool send_messages, bool repaint);

// ---- painting --------------------------------------------------------------
void InvalidateWindowArea(HWND wnd, const RECT* client_rect, bool erase, bool children);
void PaintNonClient(HWND wnd);
// Hands a changed part of a top-level surface to the driver.
void PresentWindow(HWND top, const RECT* surface_rect);
// The next window that needs WM_PAINT (parents before children), 0 when none.
HWND FindWindowToPaint(HWND filter);
void PaintNowTree(HWND wnd);  // UpdateWindow for a window and its children

// Colours inside USER are 0x00RRGGBB like the surfaces.
uint32_t SysColorRgb(int index);
uint32_t ColorRefToRgb(COLORREF c);

// ---- queue -----------------------------------------------------------------
// Input as a person makes it; the queue turns it into messages in order.
void InjectKey(UINT message, WPARAM vk, LPARAM lp);
void InjectChar(BYTE ch);
// Mouse message at a screen point, aimed at `target` (0: the window under the point).
void InjectMouse(UINT message, POINT screen, WPARAM keys, HWND target);
// A message for `target` that keeps its place among the input (a file drop
// that follows the keys held down for it).
void InjectDirect(HWND target, UINT message, WPARAM wp, LPARAM lp);
// The wheel turned by `delta` (WHEEL_DELTA a notch, positive away from the
// user) with the mouse at a screen point over `target`: WM_MOUSEWHEEL.
void InjectWheel(POINT screen, int delta, WPARAM keys, HWND target);
// Drops queued messages and timers of a window being destroyed.
void ForgetWindowMessages(HWND wnd);
void ResetQueue();
// Entered/left by every nested modal loop, so the script knows where it is.
int ModalDepth();
// How many window procedures are running, one inside another.
int SendDepth();
void EnterModal();
void LeaveModal();
// Called for every message a window procedure receives (tests record them).
typedef void (*MessageSpyFn)(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, bool posted);
void SetMessageSpy(MessageSpyFn spy);
LRESULT CallWndProc(WNDPROCPTR proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp, bool posted);
// Last message removed by GetMessage/PeekMessage (for GetMessagePos/Time).
void RecordMessageTime(DWORD time, POINT pt);
DWORD NowMs();

// ---- focus, keyboard, mouse ------------------------------------------------
void FocusWindowDestroyed(HWND wnd);
void ActivateAnotherThan(HWND wnd);
void ResetFocusState();
// Key state as messages are removed from the queue, and as injected.
void UpdateKeyStateOnRemove(UINT message, WPARAM wp);
void UpdateAsyncKeyState(UINT message, WPARAM wp);
void ResetKeyboardState();
void SetCursorPosInternal(POINT p);
// The image of an ICON or CURSOR resource by name, or of a handle from
// LoadIcon/LoadCursor naming one; false when there is none or it cannot be read.
bool LoadIconImage(const char* name, bool cursor, IconImage& out);
// A cursor's resource name (or standard id as a number); "" for no cursor.
std::string CursorName(HCURSOR cursor);
bool IconImageOf(HANDLE icon, IconImage& out);
// The cursor SetCursor chose last; a standard one's handle names its IDC_ id.
HCURSOR CurrentCursor();
UINT StandardCursorId(HCURSOR cursor);

// ---- menus -----------------------------------------------------------------
struct MenuItem {
    std::string text;  // code page 932, "&" marks the mnemonic
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    HMENU popup = 0;
};
struct Menu {
    HMENU handle = 0;
    bool is_popup = false;
    std::vector<MenuItem> items;
    HWND owner_window = 0;  // window whose menu bar or system menu this is
};
Menu* GetMenuObj(HMENU menu);
// Finds the item with command `id` anywhere under `menu`. The path receives
// (menu, index) pairs from the top, ending with the item's own.
struct MenuPathStep {
    HMENU menu;
    int index;
};
bool FindMenuCommand(HMENU menu, UINT id, std::vector<MenuPathStep>* path);
void DestroyWindowMenus(Window* w);
// Greys the system menu's standard items for the window's current state.
void UpdateSystemMenuStates(HWND wnd);
// Height of a menu bar `width` pixels wide: SM_CYMENU per row, the items
// wrapping to a new row when they do not fit, as Windows does.
int MenuBarHeight(HMENU menu, int width);
// Draws the menu bar of a top-level window into its surface.
void PaintMenuBar(Window* w, const RECT& bar_in_window);
void DestroyAllMenus();
// The popup being tracked by TrackPopupMenu, 0 when none.
HMENU TrackedPopupMenu();
// Ends the tracked popup: with a command id, or cancelled (id 0).
void EndTrackedPopup(UINT id);

// Choosing an item of the menu bar or the system menu as a person would:
// WM_INITMENU, WM_INITMENUPOPUP for each popup on the way, then (unless the
// item is greyed or disabled) WM_COMMAND / WM_SYSCOMMAND posted.
enum class MenuChoice { Chosen, Greyed, NoSuchItem, NoMenu };
MenuChoice ChooseMenuBarItem(HWND top, UINT id);
MenuChoice ChooseSystemMenuItem(HWND top, UINT id);
// The same inside the popup that TrackPopupMenu shows.
MenuChoice ChooseTrackedItem(UINT id);
// A press on the menu bar (at a screen point) or on the system-menu box opens
// that menu as a popup under it; a choice is posted like the script's.
// From the keyboard the first item of a menu opens selected. Left and Right
// move between the popups of the bar and the system menu, and popups inside
// popups open to the side (by the mouse resting on them, Right or Enter).
void TrackMenuBarAt(HWND top, POINT screen);
void TrackSystemMenu(HWND top, bool keyboard);
// Alt with a letter opens the menu-bar item it underlines; false when none does.
bool TrackMenuBarMnemonic(HWND top, int ch);
// F10 or Alt alone: the first popup of the bar (the system menu when there is no bar).
bool TrackFirstMenuBarItem(HWND top);
// While menus are open: the bar item of `top` drawn highlighted (-1 for
// none), and the open popups from the first.
int OpenMenuBarItem(HWND top);
std::vector<HMENU> OpenMenus();
const char* PopupMenuClassName();
LRESULT CALLBACK PopupMenuProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// The system menu's Move and Size by the keyboard (arrows, Enter, Escape).
void MoveOrSizeByKeyboard(HWND wnd, bool size);

// ---- scroll bars -----------------------------------------------------------
// Pixels along a bar of rectangle `r`: the arrows' size, the track between
// them, and the thumb (thumb_start -1 when the bar has none).
struct ScrollBarGeometry {
    int arrow = 0, track_start = 0, track_end = 0, thumb = 0, thumb_start = -1;
};
ScrollBarGeometry ScrollBarLayout(const RECT& r, bool vertical, const ScrollBarState& st);
// SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN or SB_THUMBTRACK under a point, -1 for none.
int ScrollBarHitPart(const RECT& r, bool vertical, const ScrollBarState& st, POINT p);
void PaintScrollBarInto(Surface* s, const RECT& r, bool vertical, const ScrollBarState& st, bool enabled,
                        const RECT& clip);
// A standard bar: shown (style and range), its rectangle relative to the window.
bool StandardScrollBarShown(const Window* w, int bar);
RECT StandardScrollBarRect(const Window* w, int bar);
// The mouse holding a bar (screen coordinates) until the button is released.
void TrackScrollBar(HWND wnd, int bar, const RECT& bar_rect, bool vertical, POINT press, HWND notify,
                    HWND ctl);
void TrackStandardScrollBar(HWND wnd, int hit, POINT screen);

// ---- message boxes -----------------------------------------------------------
// For the script: buttons of the message box window (IDOK ...), and pressing one.
bool IsMessageBoxWindow(HWND wnd);
bool MessageBoxHasButton(HWND wnd, int id);
void MessageBoxPress(HWND wnd, int id);
// The button that ends the box as Cancel would, for the end of a script.
int MessageBoxCancelButton(HWND wnd);
// "OK", "CANCEL", "YES", "NO", "ABORT", "RETRY", "IGNORE" for IDOK ...
const char* MessageBoxButtonName(int id);
const char* MessageBoxClassName();
WNDPROCPTR MessageBoxProcedure();

// ---- start and reset -------------------------------------------------------
// Registers the built-in classes once.
void EnsureUserStarted();
void ResetUserForTest();

// ---- drawing that USER does itself (frames, captions, menus, message boxes) --
RECT IntersectRects(const RECT& a, const RECT& b);
bool RectEmpty(const RECT& r);
void FillRgb(Surface* s, const RECT& r, uint32_t rgb, const RECT& clip);
void FrameRgb(Surface* s, const RECT& r, uint32_t rgb, const RECT& clip);
// A raised (or pressed) button face with its light and dark edges.
void DrawButtonFace(Surface* s, const RECT& r, bool pressed, const RECT& clip);
// Text with "&" mnemonics ("&&" is a plain "&"): width in pixels, and
// drawing with the marked character underlined.
int MnemonicTextWidth(const char* text, int len);
void DrawMnemonicText(Surface* s, int x, int y, const char* text, int len, uint32_t rgb, const RECT& clip);
// Top-left of a window's outer rectangle in its top-level surface.
POINT WindowSurfaceOrigin(const Window* w);

// Names of messages, for debug output and the tests.
const char* MessageName(UINT msg);

// Half-width cell of the system font, for frames and menus.
int SystemCharWidth();
int SystemCharHeight();

}  // namespace win16
