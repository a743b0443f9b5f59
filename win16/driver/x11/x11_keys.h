// X11 key symbols to virtual keys and to the characters they type.
#pragma once

namespace win16 {

// The virtual key of an unshifted key symbol; 0 when none.
int VirtualKeyOfKeySym(unsigned long keysym);
// The Unicode character a key symbol types; 0 when it types none.
unsigned long UnicodeOfKeySym(unsigned long keysym);

}  // namespace win16
