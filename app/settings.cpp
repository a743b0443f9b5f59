// The settings file "zorvi.ini", section "Zorvi": the four accessors, the
// integer-list parser and the one reading of every key at start-up.
#include <cstdint>
#include <cstring>

#include "app/shell.h"
#include "app/text.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"

constexpr int SETTING_TEXT_BYTES = LINE_BYTES;
constexpr DWORD LIST_SIZE_MIN = 1000;
constexpr DWORD LIST_SIZE_MAX = 16000000;

int ReadIntSetting(const char* key, int deflt) {
    return static_cast<int>(GetPrivateProfileInt(SETTINGS_SECTION, key, deflt, SETTINGS_FILE));
}

int ReadStringSetting(const char* key, char* buffer, int size) {
    return GetPrivateProfileString(SETTINGS_SECTION, key, "", buffer, size, SETTINGS_FILE);
}

void WriteIntSetting(const char* key, int value) {
    char text[16];
    FormatText(text, sizeof text, "%d", value);
    WritePrivateProfileString(SETTINGS_SECTION, key, text, SETTINGS_FILE);
}

void WriteStringSetting(const char* key, const char* text) {
    WritePrivateProfileString(SETTINGS_SECTION, key, text, SETTINGS_FILE);
}

// Converts like a decimal long: leading blanks, an optional sign, digits up to
// the first other character; no digits give 0. Wraps at 32 bits, so the low
// 16 bits are those of the written value.
static int32_t DecimalValue(const char* s) {
    while (*s == ' ' || *s == '\t') s++;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    uint32_t value = 0;
    for (; *s >= '0' && *s <= '9'; s++) value = value * 10u + static_cast<uint32_t>(*s - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

void ParseIntList(const char* text, int count, short* values) {
    char copy[PARSE_COPY_BYTES];
    CopyText(copy, sizeof copy, text);  // a longer text loses its tail tokens
    int n = 0;
    char* rest = copy;
    while (n < count) {
        rest += strspn(rest, ", ");
        if (*rest == '\0') break;
        size_t len = strcspn(rest, ", ");
        char saved = rest[len];
        rest[len] = '\0';
        values[n++] = static_cast<short>(static_cast<uint16_t>(DecimalValue(rest)));
        rest[len] = saved;
        rest += len;
    }
    for (; n < count; n++) values[n] = 0;
}

// The "%x" conversion: blanks, an optional "0x", hexadecimal digits. False
// when there is no digit (the mask then stays as it was).
static bool HexValue(const char* s, WORD* out) {
    while (*s == ' ' || *s == '\t') s++;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
    uint32_t value = 0;
    bool any = false;
    for (;; s++) {
        int d;
        if (*s >= '0' && *s <= '9')
            d = *s - '0';
        else if (*s >= 'a' && *s <= 'f')
            d = *s - 'a' + 10;
        else if (*s >= 'A' && *s <= 'F')
            d = *s - 'A' + 10;
        else
            break;
        value = (value << 4) | static_cast<uint32_t>(d);
        any = true;
    }
    if (any) *out = static_cast<WORD>(value);
    return any;
}

// A signed decimal, saturating instead of wrapping, then clamped to the sizes
// a listing buffer may have.
static DWORD ListSizeValue(const char* s) {
    while (*s == ' ' || *s == '\t') s++;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    int64_t value = 0;
    for (; *s >= '0' && *s <= '9' && value <= LIST_SIZE_MAX; s++) value = value * 10 + (*s - '0');
    if (negative || value < LIST_SIZE_MIN) return LIST_SIZE_MIN;
    if (value > LIST_SIZE_MAX) return LIST_SIZE_MAX;
    return static_cast<DWORD>(value);
}

// A text key into buffer, deflt when it is missing or empty.
static void ReadTextOrDefault(const char* key, char* buffer, int size, const char* deflt) {
    if (ReadStringSetting(key, buffer, size) == 0) CopyText(buffer, size, deflt);
}

static void ReadFontSettings() {
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof tm);
    HDC dc = GetDC(MainWindow);
    GetTextMetrics(dc, &tm);
    ReleaseDC(MainWindow, dc);

    memset(&ListFont, 0, sizeof ListFont);
    CopyText(ListFont.lfFaceName, LF_FACESIZE, "FixedSys");
    ListFont.lfHeight = tm.tmHeight;
    ListFont.lfCharSet = tm.tmCharSet;
    ListFont.lfPitchAndFamily = 0;
    StatusFont = ListFont;

    ReadTextOrDefault("F_Face", ListFont.lfFaceName, LF_FACESIZE, "FixedSys");

    char text[SETTING_TEXT_BYTES];
    if (ReadStringSetting("F_Size", text, sizeof text) == 0) {
        FormatText(text, sizeof text, "%d,%d,%d,400,0", ListFont.lfHeight, ListFont.lfCharSet,
                   ListFont.lfPitchAndFamily);
    }
    short v[5];
    ParseIntList(text, 5, v);
    ListFont.lfHeight = v[0];
    ListFont.lfCharSet = LOBYTE(v[1]);
    ListFont.lfPitchAndFamily = LOBYTE(v[2]);
    ListFont.lfWeight = v[3];
    ListFont.lfItalic = LOBYTE(v[4]);
}

static void ReadIntegerSettings() {
    Settings.Minimize = static_cast<short>(ReadIntSetting("Minimize", 0));
    Settings.DropUnpk = static_cast<short>(ReadIntSetting("DropUnpk", 0));
    Settings.PackMove = static_cast<short>(ReadIntSetting("PackMove", 0));
    Settings.FullPath = static_cast<short>(ReadIntSetting("FullPath", 0));
    Settings.SizeSave = static_cast<short>(ReadIntSetting("SizeSave", 0));
    Settings.Lha_BG = ReadIntSetting("Lha_BG", 0) != 0 ? 1 : 0;
    Settings.DirPack = static_cast<short>(ReadIntSetting("DirPack", 0));
    Settings.ExtDirReq = static_cast<short>(ReadIntSetting("ExtDirReq", 0));
    Settings.Attrpack = static_cast<short>(ReadIntSetting("Attrpack", 1));
    Settings.Move_MSG = static_cast<short>(ReadIntSetting("Move_MSG", 1));
    Settings.Response = static_cast<short>(ReadIntSetting("Response", 1));
    Settings.OldDate = static_cast<short>(ReadIntSetting("OldDate", 1));
    SortMode = static_cast<short>(ReadIntSetting("Sort", 1));
    Settings.UseDLL = static_cast<short>(ReadIntSetting("UseDLL", 0));
    Settings.UseLH6 = static_cast<short>(ReadIntSetting("UseLH6", 0));
    Settings.Graph = static_cast<short>(ReadIntSetting("Graph", 1));
}

// Phase 0: every key once, after the main window exists and before the engine
// is bound. Phase 1: what needs the shown window.
static void LoadSettingsFromFile() {
    ReadFontSettings();

    if (ReadStringSetting("EXTdir", ExtractDirList, DIR_LIST_BYTES) == 0) ExtractDirList[0] = '\0';
    if (NormaliseDirList(ExtractDirList, 0) < 0) BadDestination = 1;

    if (ReadStringSetting("TMPdir", WorkDir, PATH_BYTES) == 0) WorkDir[0] = '\0';
    NormaliseDir(WorkDir, 0);

    ReadIntegerSettings();

    char text[SETTING_TEXT_BYTES];
    ReadTextOrDefault("Display", text, sizeof text, "8000");
    DisplayMask = 0;
    HexValue(text, &DisplayMask);

    ReadTextOrDefault("List_size", text, sizeof text, "20000");
    Settings.List_size = ListSizeValue(text);

    BuildSwitches();

    Settings.F_Upper = static_cast<short>(ReadIntSetting("F_Upper", 1));
    ReadTextOrDefault("View", ViewerProgram, VIEWER_BYTES, "notepad");

    ZORVI_MESSAGE = RegisterWindowMessage("ZORVI_MESSAGE");
    FileNameOkMessage = RegisterWindowMessage("commdlg_FileNameOK");
    if (NoticeBlock == 0) NoticeBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, NOTICE_BLOCK_BYTES);
}

static void FinishWindow() {
    UpdateTitle(0);
    ListFontHandle = CreateFontIndirect(&ListFont);
    MeasureRowHeight();
}

void LoadSettings(int phase) {
    if (phase == 0) {
        LoadSettingsFromFile();
    } else {
        FinishWindow();
    }
}
