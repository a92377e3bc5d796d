// ovalmere_manual_keys TEMPLATE OUTPUT: writes the manual page TEMPLATE with its comment
// lines ".\" settings keys" and ".\" skin keys" replaced by the keys of the key table, in roff, so
// that the page lists every key the clock reads, with the meaning and default the README
// gives, and a new key can't be left out of it.
#include "2-settings/SettingsKeys.h"

#include "platform/wide.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The README's words in roff: `code` in bold, a backslash as \e, and a line never
// starting with a control character.
std::string Roff(const std::string& text)
{
    std::string out;
    bool code = false;
    for (char c : text) {
        if (c == '`') {
            out += code ? "\\fR" : "\\fB";
            code = !code;
        } else if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

void WriteKeys(std::ostream& out, KeyFile file)
{
    for (const SettingsKey& key : SettingsKeys()) {
        if (key.File != file)
            continue;
        std::string name = Roff(WideToUtf8(key.Name));
        out << ".TP\n";
        if (key.Numbered)
            out << ".BR " << name << "1 \" to \" " << name << "N\n";
        else
            out << ".B " << name << "\n";
        out << Roff(key.Meaning) << ".\n";
        out << "Default: " << Roff(key.Default) << ".\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ovalmere_manual_keys TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "ovalmere_manual_keys: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ostringstream page;
    std::string line;
    while (std::getline(in, line)) {
        if (line == ".\\\" settings keys")
            WriteKeys(page, KeyFile::Settings);
        else if (line == ".\\\" skin keys")
            WriteKeys(page, KeyFile::Skin);
        else
            page << line << '\n';
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "ovalmere_manual_keys: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
