/*
 * Two stateless lookups over X key symbols. One yields the Windows virtual key and the other the
 * Unicode character, and both try contiguous ranges by arithmetic before searching a small table.
 * They are independent: a symbol may have a virtual key and no character, as Return does, or a
 * character and no virtual key, as the kana do. Zero means no match in both.
 */
#include "driver/x11/x11_keys.h"

#include "win16.h"

#include <X11/keysym.h>

namespace win16 {

int VirtualKeyOfKeySym(unsigned long sym) {
    // Both letter cases give the capital's code, since virtual keys don't distinguish case: XK_a
    // (0x61) and XK_A (0x41) both return 0x41.
    if (sym >= XK_a && sym <= XK_z) return int('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return int(sym);
    if (sym >= XK_0 && sym <= XK_9) return int(sym);
    if (sym >= XK_F1 && sym <= XK_F12) return int(VK_F1 + (sym - XK_F1));
    // Several symbols may share one key, such as left and right Shift, but each symbol should
    // stand here once because the search stops at its first match.
    static const struct {
        unsigned long sym;
        int vk;
    } table[] = {
        {XK_Return, VK_RETURN},     {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE},     {XK_Delete, VK_DELETE},
        {XK_KP_Delete, VK_DELETE},  {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_TAB},  {XK_BackSpace, VK_BACK},
        {XK_space, VK_SPACE},       {XK_Up, VK_UP},
        {XK_Down, VK_DOWN},         {XK_Left, VK_LEFT},
        {XK_Right, VK_RIGHT},       {XK_Home, VK_HOME},
        {XK_End, VK_END},           {XK_Prior, VK_PRIOR},
        {XK_Next, VK_NEXT},         {XK_Insert, VK_INSERT},
        {XK_KP_Up, VK_UP},          {XK_KP_Down, VK_DOWN},
        {XK_KP_Left, VK_LEFT},      {XK_KP_Right, VK_RIGHT},
        {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
        {XK_Alt_L, VK_MENU},        {XK_Alt_R, VK_MENU},
        {XK_Meta_L, VK_MENU},       {XK_Caps_Lock, VK_CAPITAL},
        {XK_semicolon, 0xBA},       {XK_equal, 0xBB},
        {XK_comma, 0xBC},           {XK_minus, 0xBD},
        {XK_period, 0xBE},          {XK_slash, 0xBF},
        {XK_grave, 0xC0},           {XK_bracketleft, 0xDB},
        {XK_backslash, 0xDC},       {XK_bracketright, 0xDD},
        {XK_apostrophe, 0xDE},
    };
    for (const auto& k : table)
        if (k.sym == sym) return k.vk;
    return 0;
}

unsigned long UnicodeOfKeySym(unsigned long sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return sym;  // Latin-1 is itself
    // The low 24 bits are the code point, so 0x01003042 gives 0x3042.
    if ((sym & 0xFF000000) == 0x01000000) return sym & 0x00FFFFFF;                 // a Unicode key symbol
    // The two blocks run in the same order, so one offset serves: 0x4B1 gives 0xFF71.
    if (sym >= 0x4A1 && sym <= 0x4DF) return 0xFF61 + (sym - 0x4A1);  // kana: half-width katakana
    if (sym == XK_EuroSign) return 0x20AC;
    // Without an input method nothing composes; a dead key types its own
    // accent at once (what it composes with is mostly not in code page 932).
    static const struct {
        unsigned long sym, ch;
    } dead[] = {{XK_dead_grave, '`'},   {XK_dead_acute, 0xB4},     {XK_dead_circumflex, '^'},
                {XK_dead_tilde, '~'},   {XK_dead_diaeresis, 0xA8}, {XK_dead_abovering, 0xB0},
                {XK_dead_cedilla, 0xB8}};
    for (const auto& d : dead)
        if (d.sym == sym) return d.ch;
    return 0;
}

}  // namespace win16
