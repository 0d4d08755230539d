#include "cli/dump_all.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/dump_notes.h"
#include "cli/render.h"
#include "platform/safe_file.h"

namespace {

// The studies whose columns are empty in some files, each with the rows and symbols of those
// files, gathered from both workers: told once a study at the end, not once a file, so that a
// directory without volume does not print a line per security.
class EmptyStudyRows {
public:
    void Add(const std::vector<EmptyStudy>& empties, int row, const std::string& symbol) {
        const std::lock_guard lock(m_mutex);
        for (const EmptyStudy& empty : empties) {
            auto found = std::find_if(m_studies.begin(), m_studies.end(),
                                      [&empty](const auto& entry) { return entry.first == empty; });
            if (found == m_studies.end()) {
                found = m_studies.insert(m_studies.end(), {empty, {}});
            }
            found->second.emplace(row, symbol);
        }
    }
    // Each study's note, in the order of the set.
    void Print() {
        std::sort(m_studies.begin(), m_studies.end(),
                  [](const auto& a, const auto& b) { return a.first.position < b.first.position; });
        for (const auto& [empty, rows] : m_studies) {
            std::vector<std::string> symbols;
            for (const auto& [row, symbol] : rows) {
                symbols.push_back(symbol);
            }
            std::fprintf(stderr, "grafton: %s\n", EmptyStudyNote(empty, symbols).c_str());
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<EmptyStudy, std::map<int, std::string>>> m_studies;
};

}  // namespace

int RunDumpAll(const QString& masterPath, const QString& folder, const HistoryRequest& request) {
    EmptyStudyRows emptyStudies;
    const int status = RunBatch(
        masterPath, folder, "Writing", "files",
        [&](CBars& bars, ChartNavigator& navigator, int row, const std::string& symbol,
            FailureCollector& collector) {
            std::string csv;
            std::string problem;
            const ChartHistory* history =
                DumpCurrentSecurity(bars, navigator, request, csv, problem);
            if (history == nullptr) {
                collector.ShowMessage(problem, MessageIcon::kError);
                return;
            }
            const QString path =
                QDir(folder).filePath(ChartFileName(row + 1, QString::fromStdString(symbol),
                                                    QStringLiteral("csv"), bars.GetSymbolCount()));
            // Like the batch render's charts, the files are not waited for on the disk: a batch
            // can be run again.
            QString error;
            if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error,
                                 SafeFileWriter::Durability::kNoSync)) {
                collector.ShowMessage(error.toStdString(), MessageIcon::kError);
                return;
            }
            emptyStudies.Add(EmptyStudies(*history), row, symbol);
        });
    emptyStudies.Print();
    return status;
}
