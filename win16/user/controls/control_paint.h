// Drawing helpers the control classes share: solid rectangles and frames in
// system colours, and control texts with their '&' mnemonics.
#pragma once

#include "win16.h"

#include <string>

namespace win16 {

void FillSysColor(HDC dc, const RECT& r, int color_index);
void FrameSysColor(HDC dc, const RECT& r, int color_index);  // one pixel inside r
// The text without its mnemonic marks ("&&" stays as one "&").
std::string StripMnemonic(const std::string& text);
// Where the mnemonic character lands in the stripped text (a byte index), -1 for none.
int MnemonicIndex(const std::string& text);
// Underlines the character at `index` of `stripped`, drawn at (x, y) in the
// DC's font, in `color`.
void UnderlineMnemonic(HDC dc, int x, int y, const std::string& stripped, int index, COLORREF color);
// Width and height of text in the DC's font.
int TextWidth(HDC dc, const std::string& text);
int TextHeight(HDC dc);
// Selects the control's font (from WM_SETFONT) when it has one; returns the previous font.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);
}  // namespace win16
