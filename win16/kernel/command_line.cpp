// The host command line turned into the program's DOS one. An argument that
// is a host path (it exists, or it holds a '/' and its directory exists)
// becomes its shortest DOS form, long names as their short aliases; a list of
// such paths joined by ';' (the program's extraction directories) is converted
// part by part; every other word is converted to code page 932. A word that
// starts with '-', or is '/' and one character, is a switch and never a path,
// whatever files the current directory holds. The program keeps paths in
// 80-byte buffers, so a path whose DOS form is longer than 79 characters is
// refused rather than cut into the name of some other file.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <sys/stat.h>

namespace win16::kernel {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool IsSwitch(const std::string& word) {
    return word[0] == '-' || (word[0] == '/' && word.size() == 2);
}

bool IsHostPath(const std::string& word) {
    if (word.empty() || IsSwitch(word)) return false;
    if (Exists(word)) return true;
    size_t slash = word.rfind('/');
    // "/xyz" with no such file is a word, not a path at the root.
    if (slash == std::string::npos || slash == 0) return false;
    return Exists(HostParent(NormaliseHostPath(word)));
}

// The DOS form of a host path, or false with the reason for the user.
bool DosFormOfArgument(const std::string& word, std::string& dos, std::string& refusal) {
    if (!HostToDosPath(NormaliseHostPath(word), dos)) {
        // A name that is not there yet has no alias: it must be one DOS can hold.
        refusal =
            (Exists(word) ? "このパスは扱えません\n"
                          : "新しく作るファイルの名前は 8.3 形式（8文字.3文字、空白なし）にしてください\n") +
            word;
        return false;
    }
    if (dos.size() > ARGUMENT_PATH_MAX) {
        refusal = "パスが長すぎます\n" + word;
        return false;
    }
    return true;
}

bool ConvertArgument(const std::string& word, std::string& out, std::string& refusal) {
    if (IsHostPath(word)) return DosFormOfArgument(word, out, refusal);
    if (word.find(';') != std::string::npos) {
        out.clear();
        size_t pos = 0;
        while (pos <= word.size()) {
            size_t semi = word.find(';', pos);
            if (semi == std::string::npos) semi = word.size();
            std::string part = word.substr(pos, semi - pos), converted;
            if (IsHostPath(part)) {
                if (!DosFormOfArgument(part, converted, refusal)) return false;
            } else {
                Utf8ToCp932(part, converted);
            }
            out += (pos ? ";" : "") + converted;
            pos = semi + 1;
        }
        return true;
    }
    Utf8ToCp932(word, out);
    return true;
}

}  // namespace

bool BuildDosCommandLine(const std::vector<std::string>& args, std::string& cmdline,
                         std::string& refusal_utf8) {
    cmdline.clear();
    for (const auto& word : args) {
        if (word.empty()) continue;
        std::string converted;
        if (!ConvertArgument(word, converted, refusal_utf8)) return false;
        cmdline += (cmdline.empty() ? "" : " ") + converted;
    }
    return true;
}

}  // namespace win16::kernel
