// The documents give the table of studies as it is: README, the help page and the manual page
// hold what study_docs makes of the table now, and the usage text lists every study.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "studies/study_docs.h"
#include "studies/study_table.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(StudyDocs, TheDocumentsHoldTheTableAsItIs) {
    const struct {
        const char* path;
        StudyDocFormat format;
    } documents[] = {
        {"README.md", StudyDocFormat::kMarkdown},
        {"res/help/index.html", StudyDocFormat::kHtml},
        {"dist/grafton.1.in", StudyDocFormat::kRoff},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.path);
        const std::string text = Contents(std::string(GRAFTON_SOURCE_DIR) + "/" + document.path);
        const std::optional<std::string> made = WithStudyDocTable(text, document.format);
        ASSERT_TRUE(made.has_value()) << "no marker lines for the table of studies";
        EXPECT_TRUE(*made == text)
            << "the table of studies has changed: run build/tools/study_docs README.md "
               "res/help/index.html dist/grafton.1.in";
    }
}

// Each row is in every format, with its study text, defaults and lines; a document without the
// markers is none of its business.
TEST(StudyDocs, EveryRowIsInEveryFormat) {
    for (const StudyDocFormat format :
         {StudyDocFormat::kHtml, StudyDocFormat::kMarkdown, StudyDocFormat::kRoff}) {
        const std::string table = StudyDocTable(format);
        for (std::size_t kind = 0; kind < StudyRows().size(); ++kind) {
            const StudyRow& row = StudyRows()[kind];
            SCOPED_TRACE(row.keyword);
            EXPECT_NE(table.find(StudyText(DefaultStudy(static_cast<StudyKind>(kind)))),
                      std::string::npos);
            for (const StudyOutput& output : row.outputs) {
                // The manual page writes a hyphen as \-, which column names do not have.
                EXPECT_NE(table.find(output.column), std::string::npos) << output.column;
            }
        }
    }
    EXPECT_FALSE(WithStudyDocTable("no markers here", StudyDocFormat::kHtml).has_value());
}

// Every study's text with its parameters' letters, in the table's order, the last after "or".
TEST(StudyDocs, TheUsageListsEveryStudy) {
    const std::string list = StudyUsageList();
    EXPECT_EQ(list.rfind("sma:N, ema:N, bbands:N,K, rsi:N, macd:F,S,G, stoch:K,S,D, atr:N", 0), 0u)
        << list;
    std::size_t at = 0;
    for (const StudyRow& row : StudyRows()) {
        at = list.find(row.keyword, at);
        EXPECT_NE(at, std::string::npos) << row.keyword;
    }
    EXPECT_NE(list.find(" or " + StudyRows().back().keyword), std::string::npos) << list;
}

}  // namespace
