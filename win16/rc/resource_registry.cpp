// The registered resource tables and lookup by name. Tables register from
// static initialisers, so the list lives in a function-local static that
// exists before the first registration whatever the order of initialisation;
// it is never destroyed, so a library unloaded at exit may still take its
// table out.
#include "rc/resources.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace win16 {
namespace {

std::vector<const ResourceTable*>& Tables() {
    static auto* tables = new std::vector<const ResourceTable*>;
    return *tables;
}

bool SameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// A name given as MAKEINTRESOURCE(n) is looked up as "#n", which is how the
// compiler writes a resource named by a number.
std::string LookupName(const char* name) {
    if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
        return buf;
    }
    return name;
}

template <typename T>
const T* FindIn(const char* name, const T* (*items)(const ResourceTable&, int*), bool (*accept)(const T&)) {
    if (name == nullptr) return nullptr;
    std::string key = LookupName(name);
    for (const ResourceTable* table : Tables()) {
        int count = 0;
        const T* list = items(*table, &count);
        for (int i = 0; i < count; ++i)
            if (accept(list[i]) && SameNameIgnoringCase(list[i].name, key.c_str())) return &list[i];
    }
    return nullptr;
}

}  // namespace

void RegisterResources(const ResourceTable* table) {
    if (table) Tables().push_back(table);
}

void UnregisterResources(const ResourceTable* table) {
    std::vector<const ResourceTable*>& tables = Tables();
    tables.erase(std::remove(tables.begin(), tables.end(), table), tables.end());
}

const MenuTemplate* FindMenuTemplate(const char* name) {
    return FindIn<MenuTemplate>(
        name,
        [](const ResourceTable& t, int* n) {
            *n = t.menu_count;
            return t.menus;
        },
        [](const MenuTemplate&) { return true; });
}

const AccelTableTemplate* FindAccelTemplate(const char* name) {
    return FindIn<AccelTableTemplate>(
        name,
        [](const ResourceTable& t, int* n) {
            *n = t.accel_count;
            return t.accels;
        },
        [](const AccelTableTemplate&) { return true; });
}

const DialogTemplate* FindDialogTemplate(const char* name) {
    return FindIn<DialogTemplate>(
        name,
        [](const ResourceTable& t, int* n) {
            *n = t.dialog_count;
            return t.dialogs;
        },
        [](const DialogTemplate&) { return true; });
}

const IconTemplate* FindIconTemplate(const char* name, bool cursor) {
    if (cursor)
        return FindIn<IconTemplate>(
            name,
            [](const ResourceTable& t, int* n) {
                *n = t.icon_count;
                return t.icons;
            },
            [](const IconTemplate& i) { return i.is_cursor; });
    return FindIn<IconTemplate>(
        name,
        [](const ResourceTable& t, int* n) {
            *n = t.icon_count;
            return t.icons;
        },
        [](const IconTemplate& i) { return !i.is_cursor; });
}

}  // namespace win16
