// Resources compiled from .rc text at build time, looked up by name.
//
// The build turns each .rc file (UTF-8 text; strings become code page 932)
// into a C++ source that defines one ResourceTable and registers it before
// main() runs. LoadMenu, LoadAccelerators, DialogBox, CreateDialog, LoadIcon
// and LoadCursor find their templates here. Names compare ignoring case.
#pragma once

#include "win16.h"

#include <cstdint>

namespace win16 {

struct MenuItemTemplate {
    const char* text;               // code page 932, "&" marks the mnemonic; nullptr for a separator
    UINT id;                        // command id (0 for popups and separators)
    UINT flags;                     // MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR ...
    const MenuItemTemplate* popup;  // items of the popup when MF_POPUP
    int popup_count;
};

struct MenuTemplate {
    const char* name;
    const MenuItemTemplate* items;
    int count;
};

struct AccelTemplate {
    BYTE flags;  // FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT
    WORD key;    // virtual key (FVIRTKEY) or character
    WORD cmd;
};

struct AccelTableTemplate {
    const char* name;
    const AccelTemplate* entries;
    int count;
};

struct DialogItemTemplate {
    const char* cls;   // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or a registered class
    const char* text;  // code page 932
    int id;
    DWORD style;  // WS_CHILD | WS_VISIBLE are added by the compiler as the .rc statement implies
    DWORD exstyle;
    int x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
    const char* name;
    DWORD style;
    DWORD exstyle;
    int x, y, cx, cy;       // dialog units
    const char* caption;    // code page 932, "" when none
    const char* menu;       // nullptr when none
    const char* cls;        // nullptr for the standard dialog class
    const char* font_face;  // nullptr when the .rc names no FONT
    int font_points;
    const DialogItemTemplate* items;
    int count;
};

struct IconTemplate {  // ICON and CURSOR statements: a name and an image file
    const char* name;
    bool is_cursor;
    const uint8_t* data;  // file bytes as given (.ico/.cur or PNG), may be empty
    size_t size;
};

struct ResourceTable {
    const MenuTemplate* menus;
    int menu_count;
    const AccelTableTemplate* accels;
    int accel_count;
    const DialogTemplate* dialogs;
    int dialog_count;
    const IconTemplate* icons;
    int icon_count;
};

// Called by the generated source's static initialiser.
void RegisterResources(const ResourceTable* table);
// Takes a table out of the lookup again (before the library that holds it
// is unloaded).
void UnregisterResources(const ResourceTable* table);

// Registers a table for as long as it exists: a library loaded at run time
// holds one, so its templates leave the lookup when it is unloaded.
class ResourceRegistration {
public:
    explicit ResourceRegistration(const ResourceTable* table) : table_(table) { RegisterResources(table); }
    ~ResourceRegistration() { UnregisterResources(table_); }
    ResourceRegistration(const ResourceRegistration&) = delete;
    ResourceRegistration& operator=(const ResourceRegistration&) = delete;

private:
    const ResourceTable* table_;
};

const MenuTemplate* FindMenuTemplate(const char* name);
const AccelTableTemplate* FindAccelTemplate(const char* name);
const DialogTemplate* FindDialogTemplate(const char* name);
const IconTemplate* FindIconTemplate(const char* name, bool cursor);

}  // namespace win16
