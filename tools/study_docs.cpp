// Writes the table of studies into the documents that show it, between their marker lines:
//   study_docs README.md res/help/index.html dist/grafton.1.in
// A test checks that each is up to date; after a change to the table this brings them there.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "studies/study_docs.h"

namespace {

StudyDocFormat FormatOf(std::string_view path) {
    if (path.ends_with(".md")) {
        return StudyDocFormat::kMarkdown;
    }
    if (path.ends_with(".html")) {
        return StudyDocFormat::kHtml;
    }
    return StudyDocFormat::kRoff;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: study_docs FILE...  (.md, .html, else a manual page)\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "study_docs: cannot read %s\n", path.c_str());
            status = 1;
            continue;
        }
        const std::optional<std::string> made = WithStudyDocTable(text.str(), FormatOf(path));
        if (!made) {
            std::fprintf(stderr, "study_docs: %s has no marker lines for the table\n",
                         path.c_str());
            status = 1;
            continue;
        }
        if (*made == text.str()) {
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *made;
        if (!out.flush()) {
            std::fprintf(stderr, "study_docs: cannot write %s\n", path.c_str());
            status = 1;
            continue;
        }
        std::printf("study_docs: wrote the table of studies into %s\n", path.c_str());
    }
    return status;
}
