#include "control_fixture.h"

#include "driver/headless/headless_test.h"
#include "user/user_internal.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace controltest {
namespace {

constexpr const char* kParentClass = "ControlTestParent";
std::vector<ParentEvent> events;

LRESULT CALLBACK ParentProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    ParentEvent e{msg, wp, lp};
    switch (msg) {
        case WM_COMMAND:
        case WM_BEGINDRAG:
        case WM_HSCROLL:
        case WM_VSCROLL:
            events.push_back(e);
            return 0;
        case WM_LBTRACKPOINT:
            events.push_back(e);
            if (fake_ctrl_on_track_point) {
                BYTE keys[256];
                GetKeyboardState(keys);
                keys[VK_CONTROL] = 0x80;
                SetKeyboardState(keys);
            }
            return track_point_reply;
        case WM_DRAWITEM: {
            auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            e.item = di->itemID;
            e.action = di->itemAction;
            e.state = di->itemState;
            e.rect = di->rcItem;
            events.push_back(e);
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            e.item = mi->itemHeight;
            events.push_back(e);
            if (measured_height) mi->itemHeight = measured_height;
            return TRUE;
        }
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

}  // namespace

LRESULT track_point_reply = 0;
UINT measured_height = 0;
bool fake_ctrl_on_track_point = false;

void ControlTest::SetUp() {
    char tmpl[] = "/tmp/win16-controls-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setenv("ZORVI_DRIVER", "headless", 1);
    unsetenv("ZORVI_SCRIPT");
    setenv("ZORVI_TRACE", (dir + "/trace.txt").c_str(), 1);
    HeadlessResetForTest();
    events.clear();
    track_point_reply = 0;
    measured_height = 0;
    fake_ctrl_on_track_point = false;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kParentClass;
    ASSERT_TRUE(RegisterClass(&wc));
    MakeParent();
}

void ControlTest::MakeParent() {
    parent = CreateWindow(kParentClass, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0,
                          nullptr);
    ASSERT_NE(parent, 0);
    UpdateWindow(parent);
}

void ControlTest::TearDown() {
    HeadlessResetForTest();
    unsetenv("ZORVI_SCRIPT");
    events.clear();
    unlink((dir + "/trace.txt").c_str());
    unlink((dir + "/script.txt").c_str());
    rmdir(dir.c_str());
}

void ControlTest::UseScript(const std::vector<std::string>& lines) {
    std::ofstream f(dir + "/script.txt");
    for (const std::string& l : lines) f << l << "\n";
    f.close();
    setenv("ZORVI_SCRIPT", (dir + "/script.txt").c_str(), 1);
    HeadlessResetForTest();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kParentClass;
    RegisterClass(&wc);
    events.clear();
    MakeParent();
}

std::vector<std::string> ControlTest::TraceLines() const {
    std::vector<std::string> lines;
    std::ifstream f(dir + "/trace.txt");
    std::string l;
    while (std::getline(f, l)) lines.push_back(l);
    return lines;
}

HWND ControlTest::MakeControl(const char* cls, DWORD style, DWORD exstyle, int id, int w, int h, const char* text) {
    HWND c = CreateWindowEx(exstyle, cls, text, WS_CHILD | WS_VISIBLE | style, 5, 5, w, h, parent, HMENU(id), 0,
                            nullptr);
    EXPECT_NE(c, 0);
    UpdateWindow(c);
    return c;
}

std::vector<ParentEvent> ControlTest::Events(UINT msg) const {
    std::vector<ParentEvent> out;
    for (const ParentEvent& e : events)
        if (msg == 0 || e.msg == msg) out.push_back(e);
    return out;
}

void ControlTest::ClearEvents() { events.clear(); }

void ControlTest::Drain() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void ControlTest::Mouse(HWND wnd, UINT msg, int x, int y, WPARAM keys) {
    POINT p{x, y};
    ClientToScreen(wnd, &p);
    win16::InjectMouse(msg, p, keys, 0);
}

void ControlTest::HoldKeys(bool shift, bool ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
}

}  // namespace controltest
