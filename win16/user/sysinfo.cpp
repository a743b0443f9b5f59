// System metrics, the Windows 3.1 default colours, the mouse cursor, cursor
// and icon handles, and the beep.
// Metrics fit the 8x16 system font: a menu bar is 18 pixels high (16 for the
// text and a line above and below), a caption 20.
#include "user/user_internal.h"
#include "user/handle_table.h"
#include "driver/driver.h"
#include "rc/resources.h"

#include <strings.h>

#include <string>

namespace win16 {
namespace {

POINT cursor_pos{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};
HCURSOR current_cursor = 0;
int cursor_count = 0;

struct CursorObj {
    bool is_cursor;
    UINT standard_id;  // IDC_/IDI_ value, 0 for a resource
    std::string name;
};

HandleTable<CursorObj>& Cursors() {
    static HandleTable<CursorObj> table(HCURSOR_FIRST, HCURSOR_LAST);
    return table;
}

// One handle per standard id or resource name, made at first use.
HANDLE CursorHandle(bool is_cursor, LPCSTR name) {
    const bool by_id = uintptr_t(name) <= 0xFFFF;
    UINT id = by_id ? UINT(uintptr_t(name)) : 0;
    std::string key = by_id ? std::string() : std::string(name);
    HANDLE found = 0;
    Cursors().ForEach([&](WORD h, CursorObj* c) {
        if (!found && c->is_cursor == is_cursor && c->standard_id == id &&
            strcasecmp(c->name.c_str(), key.c_str()) == 0)
            found = h;
    });
    if (found) return found;
    if (by_id) {
        if (id < 32512 || id > 32660) return 0;
    } else if (!FindIconTemplate(name, is_cursor)) {
        return 0;
    }
    auto obj = std::make_unique<CursorObj>();
    obj->is_cursor = is_cursor;
    obj->standard_id = id;
    obj->name = key;
    return Cursors().Add(std::move(obj));
}

}  // namespace

std::string CursorName(HCURSOR cursor) {
    const CursorObj* c = Cursors().Get(WORD(uintptr_t(cursor)));
    if (!c) return std::string();
    return c->standard_id ? std::to_string(c->standard_id) : c->name;
}

bool LoadIconImage(const char* name, bool cursor, IconImage& out) {
    const IconTemplate* t = name ? FindIconTemplate(name, cursor) : nullptr;
    return t && DecodeIconFile(t->data, t->size, out);
}

bool IconImageOf(HANDLE icon, IconImage& out) {
    CursorObj* c = Cursors().Get(WORD(icon));
    return c && c->standard_id == 0 && LoadIconImage(c->name.c_str(), c->is_cursor, out);
}

UINT StandardCursorId(HCURSOR cursor) {
    CursorObj* c = Cursors().Get(WORD(cursor));
    return c ? c->standard_id : 0;
}

HCURSOR CurrentCursor() {
    return current_cursor;
}

void SetCursorPosInternal(POINT p) {
    cursor_pos = p;
}

uint32_t ColorRefToRgb(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

uint32_t SysColorRgb(int index) {
    return ColorRefToRgb(GetSysColor(index));
}

int SystemCharWidth() {
    return GdiSystemCharWidth();
}
int SystemCharHeight() {
    return GdiSystemCharHeight();
}

}  // namespace win16

using namespace win16;

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return SCREEN_WIDTH;
        case SM_CYSCREEN:
            return SCREEN_HEIGHT;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVSCROLL:
            return 17;
        case SM_CYCAPTION:
            return 20;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 4;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return 18;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXMIN:
            return 100;
        case SM_CYMIN:
            return 24;
        case SM_CXMINTRACK:
            return 100;
        case SM_CYMINTRACK:
            return 24;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_SWAPBUTTON:
            return 0;
        case SM_DBCSENABLED:
            return 1;
    }
    return 0;
}

DWORD WINAPI GetSysColor(int index) {
    static const COLORREF defaults[] = {
        RGB(192, 192, 192),  // COLOR_SCROLLBAR
        RGB(192, 192, 192),  // COLOR_BACKGROUND
        RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
        RGB(255, 255, 255),  // COLOR_APPWORKSPACE
        RGB(0, 0, 128),      // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    };
    if (index < 0 || index >= int(sizeof defaults / sizeof defaults[0])) return 0;
    return defaults[index];
}

void WINAPI GetCursorPos(POINT* p) {
    if (p) *p = cursor_pos;
}

void WINAPI SetCursorPos(int x, int y) {
    cursor_pos = {x, y};
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR old = current_cursor;
    current_cursor = cursor;
    if (cursor != old) Driver().set_cursor(cursor);
    return old;
}

HCURSOR WINAPI LoadCursor(HINSTANCE, LPCSTR name) {
    return name ? CursorHandle(true, name) : 0;
}

HICON WINAPI LoadIcon(HINSTANCE, LPCSTR name) {
    return name ? CursorHandle(false, name) : 0;
}

int WINAPI ShowCursor(BOOL show) {
    return show ? ++cursor_count : --cursor_count;
}

UINT WINAPI GetDoubleClickTime(void) {
    return Driver().double_click_ms();
}

void WINAPI MessageBeep(UINT) {
    Driver().beep();
}
