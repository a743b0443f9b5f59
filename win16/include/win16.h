// The Windows 3.1-style API that the program and the engines are written
// against. Our own declarations, with the Win16 names and values the callers
// use. Handles are small integers from handle tables, so a handle fits the low
// word of an lParam; WPARAM, LPARAM and LONG are wide enough for a pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#define WINAPI
#define PASCAL
#define CALLBACK
#define FAR
#define NEAR
#define EXPORT

// BYTE, WORD and DWORD have exact widths, so they suit fields that must wrap or be cut at 8, 16 or
// 32 bits. LONG, WPARAM and LPARAM follow the host's pointer size instead.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int BOOL;
// Pointer-wide, so SetWindowLong can carry an address. On a 64-bit host it is therefore not a
// 32-bit number: use DWORD or a fixed-width type for stored records and for arithmetic that must
// wrap at 32 bits.
typedef intptr_t LONG;
// Unsigned, while LPARAM is signed: a -1 passed here becomes the largest uintptr_t and must be
// cast back to int before it is compared with -1.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef DWORD COLORREF;
typedef int HFILE;

// Every handle type below is an alias of this 16-bit integer. The compiler accepts an HWND where
// an HMENU is expected, and functions cannot be overloaded on handle kind. Zero serves as "no
// handle".
typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HMENU;
typedef HANDLE HACCEL;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HFONT;
typedef HANDLE HPEN;
typedef HANDLE HBRUSH;
typedef HANDLE HBITMAP;
typedef HANDLE HRGN;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HDROP;
typedef HANDLE HRSRC;

#ifndef TRUE
// BOOL is a plain int, so test results for nonzero rather than comparing with TRUE. A result such
// as 2 is true but not equal to 1.
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

// The result is unsigned. A packed coordinate of -2 comes out as 0xFFFE, which is 65534, so cast
// to short before using it as a signed position. The cast through uintptr_t lets the macro take
// pointers as well as integers.
#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xFFFF))
// Takes bits 16 to 31 only and drops anything above them: 0x123456789ABC gives 0x5678.
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
// The argument is cut to 16 bits first, so 0x12345 gives 0x23, not 0x123 or its low byte.
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
// Both halves are cut to 16 bits before they are joined, so a negative low half cannot spill into
// the high one: MAKELONG(-1, 2) is 0x0002FFFF. The joined value is an unsigned 32-bit one before
// it becomes a LONG, so on a 64-bit host MAKELONG(-1, -1) is 0xFFFFFFFF and does not compare equal
// to -1.
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
// Carries a 16-bit number in a string pointer. The result must never be dereferenced; a callee
// that accepts both forms has to recognise values up to 0xFFFF before it treats the argument as
// text.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
// Red lies in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x563412. Each component is cut to a byte,
// so 256 becomes 0 instead of saturating at 255.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

// The window procedure returns a pointer-wide result, whereas the dialog and hook procedures below
// return a 32-bit one. The types are not interchangeable, even though the parameters match.
typedef LRESULT(CALLBACK* WNDPROCPTR)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* DLGPROCPTR)(HWND, UINT, WPARAM, LPARAM);
typedef UINT(CALLBACK* HOOKPROCPTR)(HWND, UINT, WPARAM, LPARAM);
// A neutral carrier for procedure addresses, used by SetTimer, CallWindowProc, DialogBox and
// GetProcAddress. Cast it back to the procedure's real type before calling; a call through a
// mismatched type is undefined.
typedef void (*FARPROC)(void);

// The members are full ints, not the 16-bit ones of Win16, so a POINT cannot be overlaid on an
// lParam. Unpack the two words with LOWORD and HIWORD and sign-extend each one.
struct POINT {
    int x, y;
};
// By the Windows convention right and bottom lie just outside the area, so the width is right -
// left: left 10 and right 30 cover 20 pixels, 10 to 29.
struct RECT {
    int left, top, right, bottom;
};
typedef RECT* LPRECT;
typedef POINT* LPPOINT;

// Filled by GetMessage or PeekMessage, then offered to TranslateAccelerator or IsDialogMessage,
// and passed to TranslateMessage and DispatchMessage only if neither handled it. pt is in screen
// coordinates, unlike the client point that client mouse messages carry in lParam.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASS {
    UINT style;
    WNDPROCPTR lpfnWndProc;
    int cbClsExtra;
    // Bytes reserved in each window of the class. GetWindowLong and GetWindowWord address them by
    // non-negative byte offsets, so the size must cover the last offset plus the width of the
    // value stored there.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// WM_CREATE's lParam points to this structure, and lpCreateParams is the last argument of
// CreateWindow. That is how a window procedure receives its creator's data before CreateWindow has
// returned the handle.
struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindow's argument order. A
    // positional initialiser written in the usual order would swap them without a compile error.
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Includes the terminating NUL, leaving 31 bytes for the name. In code page 932 that is at most 15
// double-byte characters.
constexpr int LF_FACESIZE = 32;
struct LOGFONT {
    // By the GDI convention a positive height asks for the whole character cell, while a negative
    // one asks for the character height without internal leading.
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
    // The cell height, tmAscent plus tmDescent. Lines of text are spaced by tmHeight +
    // tmExternalLeading: a height of 16 with an external leading of 2 puts baselines 18 apart.
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
};

// BeginPaint fills this and EndPaint takes the same structure back. hdc is meant for use only
// between the two calls, and rcPaint bounds the area that needs drawing.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Arrives through WM_DRAWITEM's lParam. itemAction says why drawing is requested (ODA_ bits) and
// itemState how the item must look afterwards (ODS_ bits).
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    // Unsigned, so the -1 that Windows uses for "no item", as when an empty list box gets the
    // focus, reads as 0xFFFFFFFF. Check for it before using the value as an index.
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    // 32 bits wide, so it has room for an index or a handle but not for a 64-bit pointer.
    DWORD itemData;
};

// Passed with WM_MEASUREITEM. The identifying fields are input, and the handler answers by writing
// itemWidth and itemHeight into the structure.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    DWORD itemData;
};

// ---- window messages -------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
// The handler must call BeginPaint and EndPaint even when it has nothing to draw. They validate
// the update region; while it stays invalid, the message keeps coming.
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// Ends a message loop: GetMessage returns 0 when it fetches this one. PostQuitMessage requests it,
// and it is not dispatched to a window procedure.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
// In the Win16 packing wParam is the control or menu id, LOWORD(lParam) the control's window and
// HIWORD(lParam) the notification code. Win32 packs these differently, so handlers cannot be
// copied from there unchanged.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_LBTRACKPOINT 0x0131
// One message serves all control kinds: HIWORD(lParam) holds a CTLCOLOR_ value and LOWORD(lParam)
// the control's window. The handler sets colours on the device context in wParam and returns a
// brush.
#define WM_CTLCOLOR 0x0019
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_PARENTNOTIFY 0x0210
#define WM_DROPOBJECT 0x022A
#define WM_QUERYDROPOBJECT 0x022B
#define WM_BEGINDRAG 0x022C
#define WM_DRAGLOOP 0x022D
#define WM_DRAGSELECT 0x022E
#define WM_DRAGMOVE 0x022F
// wParam is the HDROP. The receiver reads it with DragQueryFile and DragQueryPoint, then releases
// it with DragFinish.
#define WM_DROPFILES 0x0233
// Control messages count up from here separately for each class, so their numbers collide. 0x0401
// is LB_ADDSTRING, BM_SETCHECK, EM_SETSEL, CB_LIMITTEXT and DM_SETDEFID, and only the class of the
// receiving window decides which. Check the target's class before sending any of them.
#define WM_USER 0x0400

// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
// Windows uses the low four bits of WM_SYSCOMMAND's wParam internally, so mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// ---- window styles ---------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Equals WS_BORDER | WS_DLGFRAME. A window with just a border already has one of these bits, so a
// caption test must be (style & WS_CAPTION) == WS_CAPTION, not merely nonzero.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// Shares 0x00020000 with WS_MINIMIZEBOX, as WS_TABSTOP shares 0x00010000 with WS_MAXIMIZEBOX.
// Controls use the first meaning and framed top-level windows the second, so look at the kind of
// window before interpreting either bit.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// The sum of WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX and WS_MAXIMIZEBOX: 0xC00000 +
// 0x80000 + 0x40000 + 0x20000 + 0x10000.
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_POPUPWINDOW 0x80880000L
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_GLOBALCLASS 0x4000

// The cast through short makes this -32768 in an int argument. It is neither 32768 nor Win32's
// 0x80000000, so compare with the macro and not with a literal.
#define CW_USEDEFAULT ((int)(short)0x8000)

// Negative indexes select built-in window fields, non-negative ones the class's extra bytes. GWL_
// values go with GetWindowLong and GWW_ values with GetWindowWord, whose 16 bits are enough for a
// handle or an id but would cut off a procedure address.
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// A byte offset into the dialog's extra bytes. A dialog procedure returns just "handled or not",
// so by the Windows convention it stores a message's real result here with SetWindowLong and then
// returns TRUE.
#define DWL_MSGRESULT 0

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// Uses the top value of the 16-bit handle range, so it must never be treated as an ordinary window
// handle.
#define HWND_BROADCAST ((HWND)0xFFFF)
#define HWND_DESKTOP ((HWND)0)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// These first flags suppress parts of SetWindowPos. Passing 0 therefore moves, resizes and
// reorders the window; to resize alone, combine SWP_NOMOVE with SWP_NOZORDER.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37

// ---- message boxes ---------------------------------------------------------
#define MB_OK 0x0000
// The style is built from separate hex digits for buttons, icon, default button and modality:
// MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124. Within a digit the values are choices, not
// independent bits, so MB_YESNOCANCEL (3) also contains the bits of 1 and 2.
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION 0x0040
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

#define IDOK 1
// Both a MessageBox answer and a control id: dialogs turn Esc into a WM_COMMAND with this id, and
// Enter into IDOK when no other default button is set.
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// ---- virtual keys ----------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key.
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// Function keys are consecutive, so Fn is VK_F1 + n - 1: F10 is 0x70 + 9 = 0x79.
#define VK_F1 0x70
#define VK_F10 0x79
#define VK_F12 0x7B

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// ---- menus and accelerators ------------------------------------------------
#define MF_STRING 0x0000
// Zero, like MF_UNCHECKED and MF_BYCOMMAND, so it cannot be detected with a bit test. A state is
// "enabled" when MF_GRAYED and MF_DISABLED are both absent, and ids are commands unless
// MF_BYPOSITION is given.
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
// With this flag AppendMenu's id_or_popup argument is a menu handle instead of a command id.
#define MF_POPUP 0x0010
#define MF_SEPARATOR 0x0800
#define MF_BYPOSITION 0x0400
#define TPM_LEFTBUTTON 0x0000
#define TPM_LEFTALIGN 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// ---- list boxes ------------------------------------------------------------
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWFIXED 0x0010
#define LBS_OWNERDRAWVARIABLE 0x0020
// Matters for owner-drawn lists: without it the lParam of LB_ADDSTRING is stored as the item's
// data instead of being read as text.
#define LBS_HASSTRINGS 0x0040
#define LBS_USETABSTOPS 0x0080
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_MULTICOLUMN 0x0200
#define LBS_WANTKEYBOARDINPUT 0x0400
#define LBS_EXTENDEDSEL 0x0800
// LBS_NOTIFY | LBS_SORT together with WS_VSCROLL and WS_BORDER. Because it sorts, an added string
// may land anywhere; use the index that LB_ADDSTRING returns.
#define LBS_STANDARD 0x00A00003L

#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_GETSELCOUNT (WM_USER + 17)
#define LB_GETSELITEMS (WM_USER + 18)
#define LB_SETTABSTOPS (WM_USER + 19)
#define LB_GETHORIZONTALEXTENT (WM_USER + 20)
#define LB_SETHORIZONTALEXTENT (WM_USER + 21)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SELITEMRANGE (WM_USER + 28)
#define LB_SETCARETINDEX (WM_USER + 31)
#define LB_GETCARETINDEX (WM_USER + 32)
#define LB_SETITEMHEIGHT (WM_USER + 33)
#define LB_GETITEMHEIGHT (WM_USER + 34)
// Replies are signed, and valid indexes start at 0, so keep the result in a signed type and test
// for a negative value before using it.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Travels in HIWORD(lParam), which is unsigned, so it arrives as 0xFFFE. Cast the word to short
// before comparing it with this.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// ---- cursors, icons, GDI ---------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
// The same number as IDC_ARROW. Icons and cursors are separate namespaces, and the choice between
// LoadIcon and LoadCursor tells them apart.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// Indexes for GetStockObject, not handles. Stock objects belong to the system and need no
// DeleteObject.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

#define PS_SOLID 0
#define PS_DOT 2
#define PS_NULL 5
#define TRANSPARENT 1
#define OPAQUE 2
// Has the same value as the OPAQUE background mode but belongs to ExtTextOut's options, where it
// fills the given rectangle with the background colour.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define SHIFTJIS_CHARSET 128
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define FW_NORMAL 400
#define FW_BOLD 700
// An index for GetSysColor. Where Windows accepts a system colour as a class background brush it
// expects the index plus 1, here 6, because COLOR_SCROLLBAR is 0 and would look like "no brush".
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15

// ---- memory, modules, errors -----------------------------------------------
#define GMEM_FIXED 0x0000
// The block is reached through GlobalLock. HGLOBAL has just 16 bits here, so even a GMEM_FIXED
// handle cannot double as the block's address, as it can in Windows.
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000

// File attributes as DOS keeps them.
#define FA_NORMAL 0x00
// File attributes are independent bits, and a directory can carry several: a hidden read-only one
// is FA_DIREC | FA_HIDDEN | FA_RDONLY, 0x13. FA_NORMAL is zero, so compare for equality instead of
// testing a bit.
#define FA_RDONLY 0x01
#define FA_HIDDEN 0x02
#define FA_SYSTEM 0x04
#define FA_LABEL 0x08
#define FA_DIREC 0x10
#define FA_ARCH 0x20

// ---- further USER values the platform uses ---------------------------------
#define WM_CANCELMODE 0x001F
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_NCCREATE 0x0081
#define WM_NCCALCSIZE 0x0083
// Answered with one of the HT codes below, and that answer decides how the mouse action is
// treated. lParam is a screen point whose halves must be sign-extended.
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
// The non-client mouse messages run parallel to the client ones at a fixed distance of 0x160:
// 0x00A0 matches WM_MOUSEMOVE 0x0200, and 0x00A9 matches WM_MBUTTONDBLCLK 0x0209. They carry an HT
// code in wParam and a screen point in lParam.
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9

#define HTERROR (-2)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTBORDER 18
#define WM_DEADCHAR 0x0103
#define WM_SYSDEADCHAR 0x0107
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// The wheel (from later Windows): HIWORD(wParam) the signed distance, 120
// a notch, positive away from the user; lParam the screen point.
#define WM_MOUSEWHEEL 0x020A
// HIWORD yields an unsigned word, so a notch towards the user arrives as 0xFF88, 65416. Cast it to
// short to get -120 before dividing.
#define WHEEL_DELTA 120

#define WA_INACTIVE 0
// Activation by keyboard or program. A click gives WA_CLICKACTIVE instead, so to detect activation
// in general compare against WA_INACTIVE, not with this value.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SM_CXHSCROLL 21
#define SM_CYVSCROLL 20
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_MOUSEPRESENT 19
#define SM_SWAPBUTTON 23
#define SM_DBCSENABLED 42

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

// Mask before comparing. MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND (0x10)
// and MB_ICONQUESTION (0x20), so a plain bit test would mistake it for either.
#define MB_ICONMASK 0x00F0
#define MB_TYPEMASK 0x000F
#define MB_DEFMASK 0x0F00

#define VK_CAPITAL 0x14
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74

#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// The arguments are the window, WM_TIMER, the timer id and the tick count. SetTimer takes a
// FARPROC, so the procedure must be cast, and the compiler cannot check its signature.
typedef void(CALLBACK* TIMERPROCPTR)(HWND, UINT, UINT, DWORD);

BOOL WINAPI IsChild(HWND parent, HWND wnd);
UINT WINAPI GetDoubleClickTime(void);

// ---- KERNEL ----------------------------------------------------------------
UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int deflt, LPCSTR file);
// size counts the terminating NUL. The result is the number of bytes copied without it, so a
// result of size - 1 may mean the value was cut short.
int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR deflt, LPSTR buf, int size,
                                   LPCSTR file);
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
UINT WINAPI GetProfileInt(LPCSTR section, LPCSTR key, int deflt);
int WINAPI GetProfileString(LPCSTR section, LPCSTR key, LPCSTR deflt, LPSTR buf, int size);

HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes);
// Size and flags are in the opposite order from GlobalAlloc. Both are unsigned 32-bit integers, so
// swapped arguments compile without complaint. Use the returned handle afterwards and lock it
// again, since the block may have moved; a result of 0 means failure.
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
// Pair each successful call with a GlobalUnlock. Do not keep the pointer past the unlock or a
// GlobalReAlloc.
void* WINAPI GlobalLock(HGLOBAL mem);
BOOL WINAPI GlobalUnlock(HGLOBAL mem);
DWORD WINAPI GlobalSize(HGLOBAL mem);
HGLOBAL WINAPI GlobalFree(HGLOBAL mem);
UINT WINAPI GlobalFlags(HGLOBAL mem);

HINSTANCE WINAPI LoadLibrary(LPCSTR name);
void WINAPI FreeLibrary(HINSTANCE lib);
// Cast the result to the exported function's exact type before the call. The address is usable
// only while the library stays loaded.
FARPROC WINAPI GetProcAddress(HINSTANCE lib, LPCSTR name);
UINT WINAPI SetErrorMode(UINT mode);
int WINAPI GetModuleFileName(HINSTANCE inst, LPSTR buf, int size);
UINT WINAPI WinExec(LPCSTR cmdline, UINT show);
// Milliseconds in 32 bits, wrapping after about 49.7 days. Subtract unsigned values instead of
// comparing them: from 0xFFFFFFF0 to 0x00000010 the difference is 0x20, 32 ms.
DWORD WINAPI GetTickCount(void);
UINT WINAPI GetWindowsDirectory(LPSTR buf, UINT size);

FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE inst);
void WINAPI FreeProcInstance(FARPROC proc);

// Counts bytes, not characters: a double-byte character of code page 932 counts as two.
int WINAPI lstrlen(LPCSTR s);
// Neither this nor lstrcat receives a buffer size, so the caller must ensure that the text and its
// NUL fit.
LPSTR WINAPI lstrcpy(LPSTR dst, LPCSTR src);
LPSTR WINAPI lstrcat(LPSTR dst, LPCSTR src);
int WINAPI lstrcmp(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b);
// Steps over one whole character, one or two bytes. Path scans need this because the second byte
// of a code page 932 character can be 0x5C: in 0x83 0x5C a byte-wise search would find a '\' that
// is not there.
LPSTR WINAPI AnsiNext(LPCSTR s);
// Meaningful only for a byte at a character boundary. Second bytes can fall into the same range as
// lead bytes, so scan from the start of the string rather than testing a byte picked from the
// middle.
BOOL WINAPI IsDBCSLeadByte(BYTE b);

// ---- USER ------------------------------------------------------------------
BOOL WINAPI RegisterClass(const WNDCLASS* cls);
BOOL WINAPI UnregisterClass(LPCSTR name, HINSTANCE inst);
BOOL WINAPI GetClassInfo(HINSTANCE inst, LPCSTR name, WNDCLASS* out);
int WINAPI GetClassName(HWND wnd, LPSTR buf, int size);
// menu_or_id is a menu for a top-level window and the control id for a child. HMENU is 16 bits
// wide, so a child id above 0xFFFF would be cut.
HWND WINAPI CreateWindow(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w, int h,
                         HWND parent, HMENU menu_or_id, HINSTANCE inst, void* param);
HWND WINAPI CreateWindowEx(DWORD exstyle, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w,
                           int h, HWND parent, HMENU menu_or_id, HINSTANCE inst, void* param);
BOOL WINAPI DestroyWindow(HWND wnd);
BOOL WINAPI IsWindow(HWND wnd);
// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND wnd, int cmd);
void WINAPI UpdateWindow(HWND wnd);
BOOL WINAPI IsWindowVisible(HWND wnd);
BOOL WINAPI IsIconic(HWND wnd);
BOOL WINAPI IsZoomed(HWND wnd);
BOOL WINAPI EnableWindow(HWND wnd, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND wnd);
void WINAPI MoveWindow(HWND wnd, int x, int y, int w, int h, BOOL repaint);
BOOL WINAPI SetWindowPos(HWND wnd, HWND after, int x, int y, int w, int h, UINT flags);
void WINAPI GetWindowRect(HWND wnd, RECT* r);
// The client rectangle starts at 0,0, so right and bottom are its width and height. GetWindowRect
// gives screen coordinates; convert before combining the two.
void WINAPI GetClientRect(HWND wnd, RECT* r);
void WINAPI ClientToScreen(HWND wnd, POINT* p);
void WINAPI ScreenToClient(HWND wnd, POINT* p);
HWND WINAPI WindowFromPoint(POINT p);
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT p);
void WINAPI SetWindowText(HWND wnd, LPCSTR text);
int WINAPI GetWindowText(HWND wnd, LPSTR buf, int size);
int WINAPI GetWindowTextLength(HWND wnd);
HWND WINAPI GetParent(HWND wnd);
HWND WINAPI SetParent(HWND wnd, HWND parent);
HWND WINAPI GetWindow(HWND wnd, UINT rel);
HWND WINAPI GetDesktopWindow(void);
HWND WINAPI FindWindow(LPCSTR cls, LPCSTR title);
LONG WINAPI GetWindowLong(HWND wnd, int index);
// Returns the previous value. Subclassing depends on it: keep the old GWL_WNDPROC, cast to
// FARPROC, and pass unhandled messages to it through CallWindowProc.
LONG WINAPI SetWindowLong(HWND wnd, int index, LONG value);
WORD WINAPI GetWindowWord(HWND wnd, int index);
WORD WINAPI SetWindowWord(HWND wnd, int index, WORD value);
LRESULT WINAPI CallWindowProc(FARPROC proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT WINAPI DefWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Returns after the window procedure has handled the message, so lParam may point to a local
// variable. PostMessage returns at once, and anything it points to must still exist when the
// message is fetched.
LRESULT WINAPI SendMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL WINAPI PostMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
// Waits for a message and returns 0 for WM_QUIT. PeekMessage instead returns 0 when the queue
// holds no match, so its callers must check for WM_QUIT themselves.
BOOL WINAPI GetMessage(MSG* msg, HWND wnd, UINT first, UINT last);
BOOL WINAPI PeekMessage(MSG* msg, HWND wnd, UINT first, UINT last, UINT remove);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessage(const MSG* msg);
void WINAPI PostQuitMessage(int code);
// Yields the same number for the same name. The number is known only at run time, so compare it
// with if; it cannot be a case label.
UINT WINAPI RegisterWindowMessage(LPCSTR name);
BOOL WINAPI InSendMessage(void);
void WINAPI WaitMessage(void);
// Without a procedure the timer reports through WM_TIMER with its id in wParam. It repeats until
// KillTimer, so a one-shot use must stop it in its handler.
UINT WINAPI SetTimer(HWND wnd, UINT id, UINT ms, FARPROC proc);
BOOL WINAPI KillTimer(HWND wnd, UINT id);

HWND WINAPI SetFocus(HWND wnd);
HWND WINAPI GetFocus(void);
HWND WINAPI SetCapture(HWND wnd);
void WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI SetActiveWindow(HWND wnd);

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
void WINAPI MessageBeep(UINT type);

// Reports the key as of the last input message taken from the queue, matching the message being
// handled. GetAsyncKeyState looks at the key now, which suits polling loops.
int WINAPI GetKeyState(int vk);
int WINAPI GetAsyncKeyState(int vk);
void WINAPI GetKeyboardState(BYTE* state);
void WINAPI SetKeyboardState(BYTE* state);
void WINAPI GetCursorPos(POINT* p);
void WINAPI SetCursorPos(int x, int y);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI LoadCursor(HINSTANCE inst, LPCSTR name);
HICON WINAPI LoadIcon(HINSTANCE inst, LPCSTR name);
// Adjusts a display counter rather than setting a state, so balance each hide with a show.
int WINAPI ShowCursor(BOOL show);
int WINAPI GetSystemMetrics(int index);
DWORD WINAPI GetSysColor(int index);
DWORD WINAPI GetMessagePos(void);
DWORD WINAPI GetMessageTime(void);

// Marks the area for a later WM_PAINT and does not draw. Call UpdateWindow afterwards when the
// result must appear at once.
void WINAPI InvalidateRect(HWND wnd, const RECT* r, BOOL erase);
void WINAPI ValidateRect(HWND wnd, const RECT* r);
HDC WINAPI BeginPaint(HWND wnd, PAINTSTRUCT* ps);
void WINAPI EndPaint(HWND wnd, const PAINTSTRUCT* ps);
HDC WINAPI GetDC(HWND wnd);
// Each GetDC needs this call. Window and device context are both 16-bit integers, so exchanging
// the arguments is not caught by the compiler.
int WINAPI ReleaseDC(HWND wnd, HDC dc);

HMENU WINAPI LoadMenu(HINSTANCE inst, LPCSTR name);
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
BOOL WINAPI DestroyMenu(HMENU menu);
HMENU WINAPI GetMenu(HWND wnd);
BOOL WINAPI SetMenu(HWND wnd, HMENU menu);
HMENU WINAPI GetSubMenu(HMENU menu, int pos);
HMENU WINAPI GetSystemMenu(HWND wnd, BOOL revert);
BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT id_or_popup, LPCSTR text);
BOOL WINAPI CheckMenuItem(HMENU menu, UINT id, UINT flags);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT flags);
UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int pos);
int WINAPI GetMenuString(HMENU menu, UINT id, LPSTR buf, int size, UINT flags);
// x and y are screen coordinates; a point taken from a client mouse message must go through
// ClientToScreen first.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                           const RECT* r);
void WINAPI DrawMenuBar(HWND wnd);
HACCEL WINAPI LoadAccelerators(HINSTANCE inst, LPCSTR name);
// Nonzero means the key became a command. The loop must then skip TranslateMessage and
// DispatchMessage, or the key would be processed twice.
int WINAPI TranslateAccelerator(HWND wnd, HACCEL accel, MSG* msg);

int WINAPI DialogBox(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc);
// init reaches the dialog procedure as the lParam of WM_INITDIALOG. The call returns after the
// dialog closes, with the value given to EndDialog. The FARPROC must really have DLGPROCPTR's
// signature.
int WINAPI DialogBoxParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc, LPARAM init);
HWND WINAPI CreateDialog(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc);
// For modal dialogs; the code after the call still runs before the dialog closes. A dialog from
// CreateDialog is ended with DestroyWindow.
void WINAPI EndDialog(HWND dlg, int result);
BOOL WINAPI IsDialogMessage(HWND dlg, MSG* msg);
HWND WINAPI GetDlgItem(HWND dlg, int id);
int WINAPI GetDlgCtrlID(HWND wnd);
void WINAPI SetDlgItemText(HWND dlg, int id, LPCSTR text);
int WINAPI GetDlgItemText(HWND dlg, int id, LPSTR buf, int size);
void WINAPI SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed);
// A field holding 0 and a field that is not a number both return 0; *ok tells them apart.
UINT WINAPI GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL is_signed);
LRESULT WINAPI SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp);
void WINAPI CheckDlgButton(HWND dlg, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dlg, int id);
void WINAPI CheckRadioButton(HWND dlg, int first, int last, int check);
LRESULT WINAPI DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

DWORD WINAPI DragObject(HWND parent, HWND from, UINT fmt, DWORD data, HCURSOR cursor);

// ---- GDI -------------------------------------------------------------------
BOOL WINAPI GetTextMetrics(HDC dc, TEXTMETRIC* tm);
HFONT WINAPI CreateFontIndirect(const LOGFONT* lf);
// Returns the object it replaces. Select that one back before deleting your own: an object must
// not be deleted while it is selected into a device context.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ obj);
BOOL WINAPI DeleteObject(HGDIOBJ obj);
HGDIOBJ WINAPI GetStockObject(int index);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF c);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF c);
int WINAPI SetBkMode(HDC dc, int mode);
BOOL WINAPI TextOut(HDC dc, int x, int y, LPCSTR text, int len);
BOOL WINAPI ExtTextOut(HDC dc, int x, int y, UINT opts, const RECT* r, LPCSTR text, UINT len,
                       const int* dx);
// Packs the width into LOWORD and the height into HIWORD, so neither can exceed 65535. len is in
// bytes, as for TextOut.
DWORD WINAPI GetTextExtent(HDC dc, LPCSTR text, int len);
HPEN WINAPI CreatePen(int style, int width, COLORREF c);
HBRUSH WINAPI CreateSolidBrush(COLORREF c);
BOOL WINAPI Polyline(HDC dc, const POINT* pts, int n);
DWORD WINAPI MoveTo(HDC dc, int x, int y);
// Draws up to the end point but not the point itself, then makes it the current position, so
// consecutive calls join without drawing a corner twice.
BOOL WINAPI LineTo(HDC dc, int x, int y);
int WINAPI FillRect(HDC dc, const RECT* r, HBRUSH brush);
void WINAPI DrawFocusRect(HDC dc, const RECT* r);
BOOL WINAPI Rectangle(HDC dc, int l, int t, int r, int b);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
COLORREF WINAPI GetBkColor(HDC dc);
COLORREF WINAPI GetTextColor(HDC dc);
int WINAPI GetBkMode(HDC dc);
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int level);  // level -1: the last SaveDC
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);  // 0 on failure
void WINAPI InvertRect(HDC dc, const RECT* r);

#define NULLREGION 1
#define SIMPLEREGION 2
// Raster operations of PatBlt.
#define PATCOPY 0x00F00021L
// PATINVERT and PATCOPY combine with the selected brush. DSTINVERT, BLACKNESS and WHITENESS do not
// depend on it. Either inversion applied twice restores the original pixels.
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

// ---- SHELL -----------------------------------------------------------------
void WINAPI DragAcceptFiles(HWND wnd, BOOL accept);
UINT WINAPI DragQueryFile(HDROP drop, UINT index, LPSTR buf, UINT size);
BOOL WINAPI DragQueryPoint(HDROP drop, POINT* pt);
// Releases the drop data, so copy every name and the point out first.
void WINAPI DragFinish(HDROP drop);
HINSTANCE WINAPI ShellExecute(HWND wnd, LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, int show);

// The Windows 3.1 drop-files block that a WM_DROPFILES handle points to.
struct DROPFILESTRUCT {
    // Find the names through this offset, not a fixed one. With 4-byte ints pt starts at byte 4
    // and the structure takes 16 bytes, so Win16's packed layout does not apply; a writer should
    // set the field from sizeof.
    WORD wSize;  // offset of the first name
    POINT pt;    // drop point
    WORD fNC;    // dropped on the non-client area
};

// ---- the program's entry -----------------------------------------------------
// The platform's main() turns the host command line into a DOS one (host paths
// to their shortest DOS form, UTF-8 to code page 932) and calls this.
extern "C" int PASCAL WINMAIN(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int show);

// ---- controls and dialogs ------------------------------------------------------
#define WM_MOUSEFIRST 0x0200
// The range ends at WM_MBUTTONDBLCLK. WM_MOUSEWHEEL, 0x020A, lies just past it, so a GetMessage or
// PeekMessage filter from WM_MOUSEFIRST to here does not fetch the wheel.
#define WM_MOUSELAST 0x0209
#define WM_KEYFIRST 0x0100
#define WM_KEYLAST 0x0108

#define BS_PUSHBUTTON 0x00L
// The button kinds are numbers in the low four bits, not flags: BS_AUTOCHECKBOX (3) includes the
// bits of this value. Mask with 0x0F and compare. BS_LEFTTEXT is a separate flag.
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L

#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L

// EM_SETSEL takes MAKELPARAM(start, end) in lParam; EM_GETSEL answers MAKELONG(start, end).
#define EM_GETSEL (WM_USER + 0)
// Each offset gets 16 bits, so neither end can exceed 65535.
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_SETREADONLY (WM_USER + 31)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501

#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L

#define LBS_DISABLENOSCROLL 0x1000L

#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// Contains the bits of both CBS_SIMPLE and CBS_DROPDOWN, so compare (style & 3) with the value.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L

#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
// Combo box numbers do not follow the list box ones. This is WM_USER + 3, which a list box would
// read as LB_DELETESTRING.
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
// Not the same value as CB_ERRSPACE: the notification is -1, the message reply -2. In
// HIWORD(lParam) it arrives as 0xFFFF.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#define SB_HORZ 0
#define SB_VERT 1
// Names the bar argument of the scroll functions, not a scroll code, though the numbers overlap.
// With it wnd is the scroll bar control itself; with SB_HORZ or SB_VERT it is the window that has
// the bar.
#define SB_CTL 2
#define SB_BOTH 3
int WINAPI SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw);
int WINAPI GetScrollPos(HWND wnd, int bar);
void WINAPI SetScrollRange(HWND wnd, int bar, int min, int max, BOOL redraw);
void WINAPI GetScrollRange(HWND wnd, int bar, int* min, int* max);
void WINAPI ShowScrollBar(HWND wnd, int bar, BOOL show);

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Marks a valid DM_GETDEFID reply in its high word, with the id in the low word: for IDOK the
// reply is 0x534B0001. Check HIWORD first, since the low word alone cannot say that there is no
// default button.
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// The extra bytes that DefDlgProc needs. A private dialog class must reserve at least this many in
// cbWndExtra and keep its own data at offset 30 or beyond, clear of DWL_MSGRESULT.
#define DLGWINDOWEXTRA 30

HWND WINAPI GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
// Converts dialog units, quarters of the average character width and eighths of its height, to
// pixels in place. With an 8 by 16 base, 40 by 14 units become 80 by 28 pixels.
void WINAPI MapDialogRect(HWND dlg, RECT* r);
DWORD WINAPI GetDialogBaseUnits(void);
HWND WINAPI CreateDialogParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc, LPARAM init);

// ---- COMMDLG -------------------------------------------------------------------
// The open-file dialog and the font dialog. Structure sizes differ from
// Windows' (pointers are wider); lStructSize is not checked.
typedef UINT(CALLBACK* COMMDLGHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // A C literal supplies the final NUL itself: "All\0*.*\0" already ends with the empty text.
    LPCSTR lpstrFilter;  // pairs of NUL-terminated texts, description and pattern; an empty one ends them
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1 for the first pair
    LPSTR lpstrFile;     // in: initial name; out: the full path, or with OFN_ALLOWMULTISELECT
                         // the directory and the names separated by single spaces
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // For C:\WORK\A.LZH this is 8 and nFileExtension is 10. For C:\WORK\A the extension offset is
    // 9, the position of the NUL.
    WORD nFileOffset;     // of the file name within lpstrFile
    WORD nFileExtension;  // of the extension (after the '.'), or of the NUL when there is none
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    COMMDLGHOOKPROC lpfnHook;  // OFN_ENABLEHOOK: sees every message first; nonzero = handled
    LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;

#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_ENABLETEMPLATE 0x00000040L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_ALLOWMULTISELECT 0x00000200L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_CREATEPROMPT 0x00002000L
#define OFN_NOREADONLYRETURN 0x00008000L

// Registered message sent to the hook when the user accepts a name (lParam:
// the OPENFILENAME); a nonzero answer keeps the dialog open.
#define FILEOKSTRING "commdlg_FileNameOK"

// Control ids of the standard open-file template.
constexpr int chx1 = 1040;   // "read only" check box
constexpr int psh15 = 1038;  // Help
constexpr int stc1 = 1088;   // current directory
constexpr int stc2 = 1089;   // "file types" label
constexpr int stc3 = 1090;   // "file name" label
constexpr int stc4 = 1091;   // "drives" label
constexpr int lst1 = 1120;   // file list
constexpr int lst2 = 1121;   // directory list
constexpr int cmb1 = 1136;   // file types
constexpr int cmb2 = 1137;   // drives
constexpr int edt1 = 1152;   // file name

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;  // in with CF_INITTOLOGFONTSTRUCT; out: the chosen font
    // A 12-point choice is reported as 120, whereas nSizeMin and nSizeMax are in whole points.
    int iPointSize;      // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    COMMDLGHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    // By the Windows convention this and nSizeMax count only when CF_LIMITSIZE is set.
    int nSizeMin;
    int nSizeMax;
};
typedef CHOOSEFONT* LPCHOOSEFONT;

#define CF_SCREENFONTS 0x00000001L
#define CF_PRINTERFONTS 0x00000002L
#define CF_BOTH 0x00000003L
#define CF_SHOWHELP 0x00000004L
#define CF_ENABLEHOOK 0x00000008L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_EFFECTS 0x00000100L
#define CF_ANSIONLY 0x00000400L
#define CF_LIMITSIZE 0x00002000L
#define CF_FIXEDPITCHONLY 0x00004000L
#define CF_FORCEFONTEXIST 0x00010000L

// Returns 0 for a cancelled dialog as well as for a failure. Call CommDlgExtendedError right away,
// before another common dialog runs, to tell the two apart.
BOOL WINAPI GetOpenFileName(OPENFILENAME* ofn);
BOOL WINAPI ChooseFont(CHOOSEFONT* cf);
// 0 after success or cancel, else why the last dialog failed.
DWORD WINAPI CommDlgExtendedError(void);
