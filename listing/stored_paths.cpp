// The stored paths of the listed entries, numbered from 1 in the order the
// listing read them; a row's item data is its entry's number.
#include <string>
#include <vector>

#include "listing/listing.h"

static std::vector<std::string> StoredPaths;

LPARAM RememberStoredPath(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    StoredPaths.emplace_back(path);
    return static_cast<LPARAM>(StoredPaths.size());
}

const char* StoredPathOf(LPARAM item_data) {
    if (item_data <= 0 || static_cast<size_t>(item_data) > StoredPaths.size()) return nullptr;
    return StoredPaths[static_cast<size_t>(item_data) - 1].c_str();
}

void ForgetStoredPaths() {
    StoredPaths.clear();
}
