#include "command_line.h"

#include <cctype>

namespace lha {

namespace {

std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool in_token = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            cur += '"';  // "" inside quotes: one quote that is part of the name
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            in_token = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (in_token) out.push_back(cur);
            cur.clear();
            in_token = false;
        } else {
            cur += c;
            in_token = true;
        }
    }
    if (in_token) out.push_back(cur);
    return out;
}

bool EndsWithSeparator(const std::string& s) {
    return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

}  // namespace

std::string QuoteToken(const std::string& name) {
    if (name.find_first_of(" \t\r\n\"") == std::string::npos && !name.empty()) return name;
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

bool TakesDirectory(char command) {
    switch (command) {
        case 'e':
        case 'x':
        case 'a':
        case 'u':
        case 'm':
        case 's':
            return true;
        default:
            return false;
    }
}

std::string ApplySwitches(const std::string& group, Switches* sw) {
    for (size_t i = 0; i < group.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(group[i])));
        char next = i + 1 < group.size() ? group[i + 1] : 0;
        switch (c) {
            case 'c':
                sw->no_date_check = true;
                break;
            case 'p':
                sw->full_path_match = true;
                break;
            case 'x':
                sw->keep_paths = true;
                break;
            case 'r':
                sw->recurse = true;
                break;
            case 'm':
                sw->no_questions = true;
                break;
            case 'n':
                sw->no_progress = true;
                break;
            case 'a':
                if (next == '0' || next == '1') {
                    sw->attributes = next == '1';
                    ++i;
                } else {
                    sw->attributes = true;
                }
                break;
            case 'h':
                if (next < '0' || next > '2') return "-h needs a header level 0, 1 or 2";
                sw->header_level = next - '0';
                ++i;
                break;
            case 'o':
                if (next == '0' || next == '6') {
                    sw->method = "-lh6-";
                    sw->lh6_requested = true;
                } else if (next == '5') {
                    sw->method = "-lh5-";
                } else if (next == '7') {
                    sw->method = "-lh7-";
                } else {
                    return "-o needs 0 (lh6), 5 or 7";
                }
                ++i;
                break;
            case 'l': {
                char digit = i + 2 < group.size() ? group[i + 2] : 0;
                if (std::tolower(static_cast<unsigned char>(next)) != 'h' ||
                    (digit != '0' && digit != '5' && digit != '6' && digit != '7'))
                    return "-lh needs a method 0, 5, 6 or 7";
                sw->method = std::string("-lh") + digit + "-";
                if (digit == '6') sw->lh6_requested = true;
                i += 2;
                break;
            }
            case 'j':
                if (std::tolower(static_cast<unsigned char>(next)) != 'w')
                    return "unknown switch -j" + std::string(1, next);
                sw->window_sfx = true;
                ++i;
                break;
            case 'w':
                sw->work_dir = group.substr(i + 1);
                return "";
            case '-':
                break;
            default:
                return std::string("unknown switch -") + group[i];
        }
    }
    return "";
}

CommandLine ParseCommandLine(const std::string& line) {
    CommandLine cl;
    bool switches_end = false;
    bool have_archive = false, first_after_archive = true;
    for (const std::string& token : Tokens(line)) {
        if (!switches_end && token == "--") {
            switches_end = true;
            continue;
        }
        if (!switches_end && token.size() > 1 && token[0] == '-') {
            std::string err = ApplySwitches(token.substr(1), &cl.sw);
            if (!err.empty() && cl.error.empty()) cl.error = err;
            continue;
        }
        if (cl.command == 0) {
            if (token.size() != 1 || !std::isalpha(static_cast<unsigned char>(token[0]))) {
                cl.error = "unknown command " + token;
                cl.command = '?';
            } else {
                cl.command = static_cast<char>(std::tolower(static_cast<unsigned char>(token[0])));
            }
            continue;
        }
        if (!have_archive) {
            cl.archive = token;
            have_archive = true;
            continue;
        }
        if (first_after_archive) {
            first_after_archive = false;
            if (TakesDirectory(cl.command) && EndsWithSeparator(token) && token[0] != '@') {
                cl.base_dir = token;
                continue;
            }
        }
        if (token.size() > 1 && token[0] == '@') {
            cl.response_files.push_back(token.substr(1));
            cl.names.push_back(token);  // placeholder, replaced by the file's names
        } else {
            cl.names.push_back(token);
        }
    }
    if (cl.error.empty()) {
        if (cl.command == 0)
            cl.error = "no command";
        else if (!have_archive)
            cl.error = "no archive named";
    }
    return cl;
}

std::vector<std::string> ResponseFileNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return names;
}

}  // namespace lha
