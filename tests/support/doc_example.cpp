#include "support/doc_example.h"

#include <fstream>

namespace topoquiz {

std::string atlasDocExample() {
    std::ifstream docs(TOPOQUIZ_SOURCE_DIR "/docs/atlas.md");
    std::string line, text;
    bool inExample = false;
    while (std::getline(docs, line)) {
        if (line.starts_with("## ")) {
            if (inExample) break;
            inExample = line == "## A complete example";
        } else if (inExample) {
            // A code block of Markdown: every line indented four spaces, or blank.
            if (line.starts_with("    ")) {
                text += line.substr(4) + "\n";
            } else if (!line.empty()) {
                return ""; // prose inside the section: not the block this reads
            } else if (!text.empty()) {
                text += "\n";
            }
        }
    }
    return text;
}

} // namespace topoquiz
