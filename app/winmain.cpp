// The program's entry: class, main window, settings, engine, the two list
// boxes, the command line, then the shown window and its message loop.
#include <cstring>

#include "app/messages.h"
#include "app/shell.h"
#include "app/text.h"
#include "engine/engine.h"

static const char CLASS_NAME[] = "Zorvi";
static const char DEFAULT_WINPOS[] = "32768,32768,280,150";
constexpr DWORD ARCHIVE_LIST_STYLE = 0x50910951;
constexpr DWORD ARCHIVE_LIST_EXSTYLE = 0x0012;  // accepts files; reports presses and drag starts
constexpr DWORD SORT_BUFFER_STYLE = 0x40910952;

static BOOL RegisterMainClass(HINSTANCE inst) {
    WNDCLASS cls;
    memset(&cls, 0, sizeof cls);
    cls.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    cls.lpfnWndProc = WNDPROC;
    cls.hInstance = inst;
    cls.hIcon = LoadIcon(inst, "zorvi");
    cls.hCursor = LoadCursor(0, IDC_ARROW);
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    cls.lpszMenuName = "menu_1";
    cls.lpszClassName = CLASS_NAME;
    return RegisterClass(&cls);
}

static HWND CreateMainWindow(HINSTANCE inst) {
    char text[LINE_BYTES];
    if (ReadStringSetting("Winpos", text, sizeof text) == 0) CopyText(text, sizeof text, DEFAULT_WINPOS);
    short pos[4];
    ParseIntList(text, 4, pos);
    WindowSize.cx = pos[2];
    WindowSize.cy = pos[3];
    return CreateWindow(CLASS_NAME, "", WS_OVERLAPPEDWINDOW, pos[0], pos[1], pos[2], pos[3], 0, 0, inst,
                        nullptr);
}

static void CreateLists(HINSTANCE inst) {
    int cx = WindowSize.cx - 10, cy = WindowSize.cy - StatusHeight - 9;
    ArchiveList = CreateWindowEx(ARCHIVE_LIST_EXSTYLE, "LISTBOX", "", ARCHIVE_LIST_STYLE, 5, 5, cx, cy,
                                 MainWindow, static_cast<HMENU>(ARCHIVE_LIST_ID), inst, nullptr);
    SortBuffer = CreateWindow("LISTBOX", "temp", SORT_BUFFER_STYLE, 5, 5, cx, cy, MainWindow,
                              static_cast<HMENU>(SORT_BUFFER_ID), inst, nullptr);
}

// The end of an extract-and-quit run: the window was never shown. It goes
// without the shutdown sequence, which belongs to a window that ran.
static int EndWithoutWindow() {
    SetWindowLong(MainWindow, GWL_WNDPROC, reinterpret_cast<LONG>(DefWindowProc));
    DestroyWindow(MainWindow);
    ReleaseEngines();
    if (NoticeBlock != 0) GlobalFree(NoticeBlock);
    NoticeBlock = 0;
    return 0;
}

// Runs until WM_QUIT; the notices posted by the shutdown sequence are
// delivered before it, and only then is their block freed.
static int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (TranslateAccelerator(MainWindow, Accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (NoticeBlock != 0) GlobalFree(NoticeBlock);
    NoticeBlock = 0;
    return static_cast<int>(msg.wParam);
}

extern "C" int PASCAL WINMAIN(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int show) {
    AppInstance = inst;
    InstallDumpHook();
    if (prev == 0) RegisterMainClass(inst);
    MainWindow = CreateMainWindow(inst);
    char command_line[LINE_BYTES];
    CopyText(command_line, sizeof command_line, cmdline != nullptr ? cmdline : "");
    StatusHeight = GetSystemMetrics(SM_CYMENU) + 5;
    LoadSettings(0);
    BindEngine(Settings.UseDLL, MainWindow);
    CreateLists(inst);
    if (HandleCommandLine(command_line) != 0) return EndWithoutWindow();

    Accelerators = LoadAccelerators(inst, "ACCEL_1");
    ShowWindow(MainWindow, Settings.Minimize != 0 ? SW_MINIMIZE : show);
    LoadSettings(1);
    PrepareMenus();
    UpdateWindow(MainWindow);
    SetFocus(ArchiveList);
    if (EngineLibrary == 0) ShowMessage(MainWindow, MSG_DLL_NOT_FOUND, MB_OK | MB_ICONEXCLAMATION);
    return RunMessageLoop();
}
