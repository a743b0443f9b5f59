/*
 * Interns the XDND atoms in one batch and keeps them in a single static table, which is returned
 * by reference and stays at the same address. A call with the same display returns at once, while
 * another display overwrites the table for everyone holding the reference.
 */
#include "driver/x11/xdnd_atoms.h"

namespace win16 {

const XdndAtoms& XdndAtomsOf(Display* dpy) {
    static Display* interned_for = nullptr;
    static XdndAtoms a;
    if (interned_for == dpy) return a;
    interned_for = dpy;
    // Pairs each field with its atom name, so a new atom needs a field and a row here; the count
    // follows by itself.
    struct Name {
        Atom* atom;
        const char* name;
    } names[] = {
        {&a.aware, "XdndAware"},         {&a.enter, "XdndEnter"},
        {&a.position, "XdndPosition"},   {&a.status, "XdndStatus"},
        {&a.leave, "XdndLeave"},         {&a.drop, "XdndDrop"},
        {&a.finished, "XdndFinished"},   {&a.selection, "XdndSelection"},
        {&a.type_list, "XdndTypeList"},  {&a.action_copy, "XdndActionCopy"},
        {&a.uri_list, "text/uri-list"},  {&a.moz_url, "text/x-moz-url"},
        {&a.utf8_string, "UTF8_STRING"}, {&a.gnome_files, "x-special/gnome-copied-files"},
        {&a.targets, "TARGETS"},         {&a.data_property, "ZORVI_XDND_DATA"},
    };
    constexpr int count = sizeof names / sizeof names[0];
    char* text[count];
    Atom got[count];
    for (int i = 0; i < count; i++) text[i] = const_cast<char*>(names[i].name);
    XInternAtoms(dpy, text, count, False, got);  // one round trip for all
    for (int i = 0; i < count; i++) *names[i].atom = got[i];
    return a;
}

}  // namespace win16
