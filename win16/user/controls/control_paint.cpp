#include "user/controls/control_paint.h"

namespace win16 {

void FillSysColor(HDC dc, const RECT& r, int color_index) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(color_index));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FrameSysColor(HDC dc, const RECT& r, int color_index) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillSysColor(dc, {r.left, r.top, r.right, r.top + 1}, color_index);
    FillSysColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color_index);
    FillSysColor(dc, {r.left, r.top, r.left + 1, r.bottom}, color_index);
    FillSysColor(dc, {r.right - 1, r.top, r.right, r.bottom}, color_index);
}

std::string StripMnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsDBCSLeadByte(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
            if (i + 1 < text.size() && text[i + 1] == '&') ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

int MnemonicIndex(const std::string& text) {
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsDBCSLeadByte(c) && i + 1 < text.size()) {
            ++i;
            out += 2;
            continue;
        }
        if (c == '&' && i + 1 < text.size()) {
            if (text[i + 1] != '&') return int(out);
            ++i;
        }
        ++out;
    }
    return -1;
}

void UnderlineMnemonic(HDC dc, int x, int y, const std::string& stripped, int index, COLORREF color) {
    if (index < 0 || size_t(index) >= stripped.size()) return;
    const int len = IsDBCSLeadByte(BYTE(stripped[size_t(index)])) ? 2 : 1;
    const int left = x + TextWidth(dc, stripped.substr(0, size_t(index)));
    const int right = x + TextWidth(dc, stripped.substr(0, size_t(index) + len));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int line = y + (tm.tmAscent > 0 ? tm.tmAscent + 1 : TextHeight(dc) - 1);
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{left, line, right, line + 1};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

int TextWidth(HDC dc, const std::string& text) {
    if (text.empty()) return 0;
    return LOWORD(GetTextExtent(dc, text.data(), int(text.size())));
}

int TextHeight(HDC dc) {
    TEXTMETRIC tm{};
    return GetTextMetrics(dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : 16;
}

HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
    return font ? SelectObject(dc, font) : 0;
}

}  // namespace win16
