// The headless script's built-in commands. Each acts on the active window as
// a person would; one that cannot act writes "error LINE: why".
#include "driver/headless/script.h"
#include "driver/script_ext.h"
#include "driver/driver.h"
#include "user/seen_text.h"
#include "user/user_internal.h"
#include "dosfile.h"
#include "shell/drop_block.h"
#include "trace.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace win16 {
namespace {

constexpr LPARAM KEY_UP_BITS = LPARAM(0xC0000001u);  // previous state down, transition up, count 1
constexpr LPARAM ALT_BIT = LPARAM(0x20000000);

bool Fail(const ScriptLine& line, const std::string& why) {
    ScriptError(line.text + ": " + why);
    return true;
}

bool ParseInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    out = strtol(s.c_str(), &end, hex ? 16 : 10);
    return errno == 0 && end && *end == 0;
}

bool HasWord(const ScriptLine& line, size_t from, const char* word) {
    for (size_t i = from; i < line.args.size(); ++i)
        if (strcasecmp(line.args[i].c_str(), word) == 0) return true;
    return false;
}

std::string ToUtf8(const std::string& cp932) {
    std::string utf8;
    Cp932ToUtf8(cp932, utf8);
    return utf8;
}

// The system menu's standard items by name, besides their numbers.
bool SystemCommandByName(const std::string& word, long& id) {
    static const struct {
        const char* name;
        long id;
    } names[] = {{"RESTORE", SC_RESTORE},   {"MOVE", SC_MOVE},         {"SIZE", SC_SIZE},
                 {"MINIMIZE", SC_MINIMIZE}, {"MAXIMIZE", SC_MAXIMIZE}, {"CLOSE", SC_CLOSE}};
    for (const auto& n : names)
        if (strcasecmp(word.c_str(), n.name) == 0) {
            id = n.id;
            return true;
        }
    return false;
}

bool MenuCommand(const ScriptLine& line, bool system) {
    long id;
    bool ok = line.args.size() == 1 &&
              (ParseInt(line.args[0], id) || (system && SystemCommandByName(line.args[0], id)));
    if (!ok || id < 0 || id > 0xFFFF) return Fail(line, "expected one menu id");
    MenuChoice r;
    if (!system && TrackedPopupMenu()) {
        r = ChooseTrackedItem(UINT(id));
        if (r == MenuChoice::NoSuchItem) return Fail(line, "no such item in the open popup menu");
    } else {
        HWND top = ScriptActiveWindow();
        if (!top) return Fail(line, "no window is open");
        r = system ? ChooseSystemMenuItem(top, UINT(id)) : ChooseMenuBarItem(top, UINT(id));
        if (r == MenuChoice::NoMenu)
            return Fail(
                line, system ? "the active window has no system menu" : "the active window has no menu bar");
        if (r == MenuChoice::NoSuchItem) return Fail(line, "no such menu item");
    }
    if (r == MenuChoice::Greyed) DebugPrint("script", "menu item %ld is greyed\n", id);
    return true;
}

struct KeyStroke {
    int vk;
    bool shift, ctrl, alt;
};

bool ParseKey(const std::string& word, KeyStroke& k) {
    k = KeyStroke{0, false, false, false};
    std::string rest = word;
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        std::string mod = rest.substr(0, plus);
        if (strcasecmp(mod.c_str(), "shift") == 0)
            k.shift = true;
        else if (strcasecmp(mod.c_str(), "ctrl") == 0)
            k.ctrl = true;
        else if (strcasecmp(mod.c_str(), "alt") == 0)
            k.alt = true;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    k.vk = VirtualKeyOfName(rest);
    return k.vk != 0;
}

void Press(const KeyStroke& k) {
    if (k.ctrl) InjectKey(WM_KEYDOWN, VK_CONTROL, 1);
    if (k.shift) InjectKey(WM_KEYDOWN, VK_SHIFT, 1);
    if (k.alt) InjectKey(WM_SYSKEYDOWN, VK_MENU, 1 | ALT_BIT);
    const bool sys = k.alt || k.vk == VK_F10 || k.vk == VK_MENU;
    const LPARAM alt = k.alt ? ALT_BIT : 0;
    InjectKey(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(k.vk), 1 | alt);
    InjectKey(sys ? WM_SYSKEYUP : WM_KEYUP, WPARAM(k.vk), KEY_UP_BITS | alt);
    if (k.alt) InjectKey(WM_KEYUP, VK_MENU, KEY_UP_BITS);
    if (k.shift) InjectKey(WM_KEYUP, VK_SHIFT, KEY_UP_BITS);
    if (k.ctrl) InjectKey(WM_KEYUP, VK_CONTROL, KEY_UP_BITS);
}

bool Key(const ScriptLine& line) {
    if (line.args.empty()) return Fail(line, "expected key names");
    std::vector<KeyStroke> keys;
    for (const std::string& w : line.args) {
        KeyStroke k;
        if (!ParseKey(w, k)) return Fail(line, "unknown key " + w);
        keys.push_back(k);
    }
    if (!GetFocus() && !GetActiveWindow()) return Fail(line, "no window has the keyboard");
    for (const KeyStroke& k : keys) Press(k);
    return true;
}

bool Type(const ScriptLine& line) {
    std::string cp932;
    if (!Utf8ToCp932(line.rest, cp932)) return Fail(line, "text has characters outside code page 932");
    if (!GetFocus() && !GetActiveWindow()) return Fail(line, "no window has the keyboard");
    for (unsigned char c : cp932) InjectChar(c);
    return true;
}

WPARAM ModifierKeys(const ScriptLine& line, size_t from) {
    WPARAM keys = 0;
    if (HasWord(line, from, "shift")) keys |= MK_SHIFT;
    if (HasWord(line, from, "ctrl")) keys |= MK_CONTROL;
    return keys;
}

// The window under client point (X, Y) of the active window, and that
// point on the screen; 0 when no window is shown.
HWND WindowAtActiveClientPoint(long x, long y, POINT& screen) {
    HWND top = ScriptActiveWindow();
    Window* w = GetWnd(top);
    if (!w || !IsReallyVisible(w)) return 0;
    screen = ClientScreenOrigin(w);
    screen.x += int(x);
    screen.y += int(y);
    return ChildAtScreenPoint(top, screen);
}

bool Click(const ScriptLine& line, bool dbl) {
    long x, y;
    if (line.args.size() < 2 || !ParseInt(line.args[0], x) || !ParseInt(line.args[1], y))
        return Fail(line, "expected X Y");
    for (size_t i = 2; i < line.args.size(); ++i) {
        const char* w = line.args[i].c_str();
        if (strcasecmp(w, "right") && strcasecmp(w, "shift") && strcasecmp(w, "ctrl"))
            return Fail(line, "unknown word " + line.args[i]);
    }
    POINT screen;
    HWND target = WindowAtActiveClientPoint(x, y, screen);
    if (!target) return Fail(line, "no window is shown");
    Window* tw = GetWnd(target);
    POINT o = ClientScreenOrigin(tw);
    ScriptClick(target, screen.x - o.x, screen.y - o.y, ModifierKeys(line, 2), HasWord(line, 2, "right"),
                dbl);
    return true;
}

// "wheel X Y N": N notches of the wheel (positive towards the user, which
// scrolls down) with the mouse at client point (X, Y) of the active window.
bool Wheel(const ScriptLine& line) {
    long x, y, n;
    if (line.args.size() != 3 || !ParseInt(line.args[0], x) || !ParseInt(line.args[1], y) ||
        !ParseInt(line.args[2], n) || n < -100 || n > 100)
        return Fail(line, "expected X Y NOTCHES");
    POINT screen;
    HWND target = WindowAtActiveClientPoint(x, y, screen);
    if (!target) return Fail(line, "no window is shown");
    InjectWheel(screen, -int(n) * WHEEL_DELTA, 0, target);
    return true;
}

HWND FindChildWithId(HWND parent, int id) {
    Window* p = GetWnd(parent);
    if (!p) return 0;
    for (HWND k : p->children)
        if (Window* c = GetWnd(k); c && c->id == id) return k;
    return 0;
}

bool Row(const ScriptLine& line, bool dbl) {
    long n;
    if (line.args.empty() || !ParseInt(line.args[0], n)) return Fail(line, "expected a row number");
    HWND list = GetFocus();
    char cls[32] = "";
    if (list) GetClassName(list, cls, sizeof cls);
    if (!list || strcasecmp(cls, "LISTBOX") != 0) list = FindChildWithId(ScriptActiveWindow(), 60);
    if (!list) return Fail(line, "no list");
    if (!IsWindowVisible(list)) return Fail(line, "the list is not shown");
    long count = long(SendMessage(list, LB_GETCOUNT, 0, 0));
    if (n < 0 || n >= count) return Fail(line, "no such row");
    long top = long(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    long height = long(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client;
    GetClientRect(list, &client);
    long visible = height > 0 ? std::max<long>(1, client.bottom / height) : 1;
    if (n < top || n >= top + visible) SendMessage(list, LB_SETTOPINDEX, WPARAM(n), 0);
    RECT item{};
    if (SendMessage(list, LB_GETITEMRECT, WPARAM(n), LPARAM(&item)) == LB_ERR)
        return Fail(line, "no such row");
    ScriptClick(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2, ModifierKeys(line, 1),
                false, dbl);
    return true;
}

struct AnswerName {
    const char* name;
    int id;
};
const AnswerName answers[] = {{"OK", IDOK},       {"CANCEL", IDCANCEL}, {"YES", IDYES},      {"NO", IDNO},
                              {"ABORT", IDABORT}, {"RETRY", IDRETRY},   {"IGNORE", IDIGNORE}};

bool Answer(const ScriptLine& line) {
    if (line.args.size() != 1) return Fail(line, "expected OK, CANCEL, YES or NO");
    int id = 0;
    for (const AnswerName& a : answers)
        if (strcasecmp(a.name, line.args[0].c_str()) == 0) id = a.id;
    if (!id) return Fail(line, "expected OK, CANCEL, YES or NO");
    HWND box = GetActiveWindow();
    if (!IsMessageBoxWindow(box)) return Fail(line, "no message box is open");
    if (!MessageBoxHasButton(box, id)) return Fail(line, "the message box has no such button");
    TraceEvent(std::string("answer ") + MessageBoxButtonName(id));
    MessageBoxPress(box, id);
    return true;
}

void EmitDumpLine(const char* cp932_line) {
    TraceEvent(ToUtf8(cp932_line ? cp932_line : ""));
}

bool Dump(const ScriptLine&) {
    Window* main = GetWnd(MainWindow());
    TraceEvent("title " + ToUtf8(main ? main->text : std::string()));
    if (DumpHookFn hook = CurrentDumpHook()) hook(EmitDumpLine);
    DumpOpenDialogs();
    TraceEvent("end");
    return true;
}

// Host files dropped as a file manager would: on the main window, or with
// "list" on its list (child 60), at the middle of it; the window that takes
// them is the nearest one with WS_EX_ACCEPTFILES. Shift and Ctrl are held
// during the drop.
bool Drop(const ScriptLine& line) {
    std::vector<std::string> words = line.args;
    bool shift = false, ctrl = false, on_list = false;
    while (!words.empty()) {
        const char* w = words.back().c_str();
        if (strcasecmp(w, "shift") == 0)
            shift = true;
        else if (strcasecmp(w, "ctrl") == 0)
            ctrl = true;
        else if (strcasecmp(w, "list") == 0)
            on_list = true;
        else
            break;
        words.pop_back();
    }
    if (words.empty()) return Fail(line, "expected file names");
    std::vector<std::string> dos_paths;
    for (const std::string& host : words) {
        std::string full = host;
        if (full[0] != '/') {
            char cwd[4096];
            if (!getcwd(cwd, sizeof cwd)) return Fail(line, "no current directory");
            full = std::string(cwd) + "/" + host;
        }
        struct stat st;
        if (stat(full.c_str(), &st) != 0) return Fail(line, "no such file " + host);
        std::string dos;
        if (!HostToDosPath(full, dos)) return Fail(line, "no DOS name for " + host);
        dos_paths.push_back(dos);
    }
    HWND main = MainWindow();
    HWND target = on_list ? FindChildWithId(main, 60) : main;
    if (!target) return Fail(line, on_list ? "no list" : "no main window");
    Window* t = GetWnd(target);
    RECT client = ClientInWindow(t);
    POINT screen = ClientScreenOrigin(t);
    screen.x += (client.right - client.left) / 2;
    screen.y += (client.bottom - client.top) / 2;
    HWND taker = target;
    while (taker && !(GetWindowLong(taker, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) taker = GetWnd(taker)->parent;
    if (!taker) return Fail(line, "the window does not accept dropped files");
    POINT at = screen;
    ScreenToClient(taker, &at);
    HDROP drop = MakeDropBlock(dos_paths, at, false);
    if (!drop) return Fail(line, "not enough memory");
    if (shift) InjectKey(WM_KEYDOWN, VK_SHIFT, 1);
    if (ctrl) InjectKey(WM_KEYDOWN, VK_CONTROL, 1);
    InjectDirect(taker, WM_DROPFILES, WPARAM(drop), 0);
    if (ctrl) InjectKey(WM_KEYUP, VK_CONTROL, KEY_UP_BITS);
    if (shift) InjectKey(WM_KEYUP, VK_SHIFT, KEY_UP_BITS);
    return true;
}

bool Screenshot(const ScriptLine& line) {
    if (line.rest.empty()) return Fail(line, "expected a file name");
    if (!Driver().write_screenshot(line.rest.c_str())) return Fail(line, "cannot write the picture");
    return true;
}

}  // namespace

bool RunBuiltinCommand(const ScriptLine& line) {
    const std::string& n = line.name;
    if (n == "menu") return MenuCommand(line, false);
    if (n == "sysmenu") return MenuCommand(line, true);
    if (n == "key") return Key(line);
    if (n == "type") return Type(line);
    if (n == "click") return Click(line, false);
    if (n == "dblclick") return Click(line, true);
    if (n == "wheel") return Wheel(line);
    if (n == "row") return Row(line, false);
    if (n == "dblrow") return Row(line, true);
    if (n == "answer") return Answer(line);
    if (n == "dump") return Dump(line);
    if (n == "screenshot") return Screenshot(line);
    if (n == "drop") return Drop(line);
    return false;
}

int VirtualKeyOfName(const std::string& name) {
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    }
    static const struct {
        const char* name;
        int vk;
    } named[] = {
        {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
        {"DELETE", VK_DELETE}, {"DEL", VK_DELETE},   {"TAB", VK_TAB},       {"UP", VK_UP},
        {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT},   {"HOME", VK_HOME},
        {"END", VK_END},       {"SPACE", VK_SPACE},  {"BACK", VK_BACK},     {"BACKSPACE", VK_BACK},
        {"INSERT", VK_INSERT}, {"PRIOR", VK_PRIOR},  {"PGUP", VK_PRIOR},    {"NEXT", VK_NEXT},
        {"PGDN", VK_NEXT},     {"SHIFT", VK_SHIFT},  {"CTRL", VK_CONTROL},  {"ALT", VK_MENU},
    };
    for (const auto& k : named)
        if (strcasecmp(k.name, name.c_str()) == 0) return k.vk;
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        long n;
        if (ParseInt(name.substr(1), n) && n >= 1 && n <= 12) return int(VK_F1 + n - 1);
    }
    return 0;
}

}  // namespace win16
