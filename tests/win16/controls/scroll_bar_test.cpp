// Scroll bars: a list's standard bars come and go with its contents, the
// wheel scrolls it, and pressing or dragging a bar's parts sends the
// WM_HSCROLL/WM_VSCROLL codes a program expects.
#include "control_fixture.h"

#include "user/user_internal.h"

#include <string>
#include <vector>

namespace controltest {
namespace {

class ScrollBarTest : public ControlTest {
protected:
    HWND MakeList(DWORD style, int rows) {
        HWND list = MakeControl("LISTBOX", style | WS_BORDER, 0, 60, 200, 100);
        for (int i = 0; i < rows; ++i)
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(("row " + std::to_string(i)).c_str()));
        UpdateWindow(list);
        return list;
    }
    static RECT Client(HWND wnd) {
        RECT r;
        GetClientRect(wnd, &r);
        return r;
    }
    static int Top(HWND list) { return int(SendMessage(list, LB_GETTOPINDEX, 0, 0)); }
    // A press and release at a point of `wnd` given relative to its client area.
    void Press(HWND wnd, int x, int y) {
        Mouse(wnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Mouse(wnd, WM_LBUTTONUP, x, y);
        Drain();
    }
    static uint32_t ScreenPixel(HWND wnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(wnd, &p);
        win16::Window* top = win16::GetWnd(win16::TopLevelOf(wnd));
        POINT o = win16::WindowScreenOrigin(top);
        return top->surface->At(p.x - o.x, p.y - o.y);
    }
    struct Scroll {
        UINT msg;
        int code, pos;
        HWND ctl;
    };
    std::vector<Scroll> Scrolls() const {
        std::vector<Scroll> out;
        for (const ParentEvent& e : Events())
            if (e.msg == WM_HSCROLL || e.msg == WM_VSCROLL)
                out.push_back({e.msg, int(e.wp), int(int16_t(LOWORD(e.lp))), HWND(HIWORD(e.lp))});
        return out;
    }
};

TEST_F(ScrollBarTest, TheHorizontalBarIsThereOnlyWhileTheRowsAreWider) {
    HWND list = MakeList(LBS_EXTENDEDSEL | WS_HSCROLL, 3);
    const RECT plain = Client(list);
    EXPECT_EQ(plain.bottom, 100 - 2) << "no bar while nothing is wider than the list";
    SendMessage(list, LB_SETHORIZONTALEXTENT, 500, 0);
    EXPECT_EQ(Client(list).bottom, plain.bottom - GetSystemMetrics(SM_CYHSCROLL));
    int min = -1, max = -1;
    GetScrollRange(list, SB_HORZ, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 500 - plain.right);
    SendMessage(list, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), plain.right) << "the thumb follows the list";
    SendMessage(list, LB_SETHORIZONTALEXTENT, plain.right, 0);
    EXPECT_EQ(Client(list).bottom, plain.bottom) << "gone again when the rows fit";
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
}

TEST_F(ScrollBarTest, TheVerticalBarIsThereOnlyWhileSomeRowsDoNotFit) {
    HWND few = MakeList(WS_VSCROLL, 3);
    EXPECT_EQ(Client(few).right, 200 - 2);
    HWND many = MakeList(WS_VSCROLL, 20);
    EXPECT_EQ(Client(many).right, 200 - 2 - GetSystemMetrics(SM_CXVSCROLL));
    SetFocus(many);
    SendMessage(many, WM_KEYDOWN, VK_NEXT, 1);
    SendMessage(many, WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_GT(Top(many), 0);
    EXPECT_EQ(GetScrollPos(many, SB_VERT), Top(many));
    int min, max;
    GetScrollRange(many, SB_VERT, &min, &max);
    EXPECT_EQ(max, 20 - 6) << "the last top row that still fills the list";
}

TEST_F(ScrollBarTest, TheWheelScrollsThreeRowsANotchWithinTheList) {
    HWND list = MakeList(LBS_EXTENDEDSEL | WS_HSCROLL, 40);  // six rows show
    const struct {
        int delta, top;
    } steps[] = {{-WHEEL_DELTA, 3},  {-2 * WHEEL_DELTA, 9}, {WHEEL_DELTA, 6}, {-100 * WHEEL_DELTA, 34},
                 {-WHEEL_DELTA, 34}, {40 * WHEEL_DELTA, 0}, {-30, 3}};
    for (const auto& s : steps) {
        SendMessage(list, WM_MOUSEWHEEL, WPARAM(MAKELPARAM(0, WORD(int16_t(s.delta)))), 0);
        EXPECT_EQ(Top(list), s.top) << "after " << s.delta;
    }
    // The wheel as the drivers report it: at a screen point over the list.
    POINT p{5, 5};
    ClientToScreen(list, &p);
    win16::InjectWheel(p, -WHEEL_DELTA, 0, list);
    Drain();
    EXPECT_EQ(Top(list), 6);
}

TEST_F(ScrollBarTest, PressingTheArrowsAndPageAreasOfAStandardBarScrollsTheList) {
    HWND list = MakeList(WS_VSCROLL, 40);
    const RECT c = Client(list);
    const int bar_x = c.right + 8;     // in the bar, right of the client area
    Press(list, bar_x, c.bottom - 5);  // lower arrow
    EXPECT_EQ(Top(list), 1);
    Press(list, bar_x, 5);  // upper arrow
    EXPECT_EQ(Top(list), 0);
    Press(list, bar_x, c.bottom - 25);  // below the thumb
    EXPECT_EQ(Top(list), 5) << "a page is the rows that show, less one";
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 5);
    // Arrows are drawn: the middle of the upper arrow button is black.
    EXPECT_EQ(ScreenPixel(list, c.right + 8, 8), 0x000000u);
}

TEST_F(ScrollBarTest, AScrollBarControlTellsItsParentWithItsHandle) {
    HWND bar = MakeControl("SCROLLBAR", SBS_HORZ, 0, 70, 200, 17);
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    ClearEvents();
    Press(bar, 195, 8);  // right arrow
    Press(bar, 150, 8);  // page area right of the thumb
    ASSERT_EQ(Scrolls().size(), 4u);
    EXPECT_EQ(Scrolls()[0].code, SB_LINEDOWN);
    EXPECT_EQ(Scrolls()[0].ctl, bar);
    EXPECT_EQ(Scrolls()[1].code, SB_ENDSCROLL);
    EXPECT_EQ(Scrolls()[2].code, SB_PAGEDOWN);
    // Dragging the thumb (17 pixels at 17..33) to the far end: the track
    // leaves 200 - 2*17 - 17 = 149 pixels to move in.
    ClearEvents();
    Mouse(bar, WM_LBUTTONDOWN, 20, 8, MK_LBUTTON);
    Mouse(bar, WM_MOUSEMOVE, 20 + 74, 8, MK_LBUTTON);
    Mouse(bar, WM_MOUSEMOVE, 20 + 400, 30, MK_LBUTTON);
    Mouse(bar, WM_LBUTTONUP, 20 + 400, 30);
    Drain();
    std::vector<Scroll> got = Scrolls();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].code, SB_THUMBTRACK);
    EXPECT_EQ(got[0].pos, 74 * 100 / 149);
    EXPECT_EQ(got[1].code, SB_THUMBTRACK);
    EXPECT_EQ(got[1].pos, 100);
    EXPECT_EQ(got[2].code, SB_THUMBPOSITION);
    EXPECT_EQ(got[2].pos, 100);
    EXPECT_EQ(got[3].code, SB_ENDSCROLL);
    EXPECT_EQ(got[3].msg, UINT(WM_HSCROLL));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the program moves the thumb itself";
    EXPECT_EQ(GetCapture(), HWND(0));
}

TEST_F(ScrollBarTest, ComboBoxesShowOnlyTheirListsBar) {
    for (DWORD kind : {DWORD(CBS_SIMPLE), DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)}) {
        HWND combo = MakeControl("COMBOBOX", kind | WS_VSCROLL, 0, 80, 150, 120);
        RECT outer;
        GetWindowRect(combo, &outer);
        EXPECT_EQ(Client(combo).right, outer.right - outer.left)
            << kind << ": no bar on the combo box itself";
        HWND list = GetDlgItem(combo, 1000);
        ASSERT_TRUE(list);
        RECT lr;
        GetWindowRect(list, &lr);
        const int list_inner = (lr.right - lr.left) - 2;
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM("one"));
        EXPECT_EQ(Client(list).right, list_inner) << kind << ": no bar while every item fits";
        for (int i = 0; i < 30; ++i)
            SendMessage(combo, CB_ADDSTRING, 0, LPARAM(("item " + std::to_string(i)).c_str()));
        if (kind == CBS_SIMPLE)
            EXPECT_EQ(Client(list).right, list_inner - GetSystemMetrics(SM_CXVSCROLL))
                << "one bar on the list";
        DestroyWindow(combo);
    }
}

}  // namespace
}  // namespace controltest
