/*
 * Reads a folder of formula files, saves formula files into it and removes them. Reading lists the
 * ".txt" files in name order, parses each file, drops duplicates that differ only in letter case,
 * then checks every formula against the others until all that remain pass. Writing and removing go
 * through ExistingFile, so the file changed is the one already on disk in whatever letter case it
 * has. Every file that is skipped is reported in `problems` and left untouched.
 */
#include "scan/formula_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include <sys/stat.h>

#include "quotes/ascii_case.h"
#include "quotes/atomic_replace.h"
#include "quotes/quote_file.h"
#include "scan/scan_formula.h"

namespace {

constexpr const char* kSuffix = ".txt";

// A file of the folder that may be a formula: its name without ".txt" and its path.
struct Candidate {
    std::string name;
    std::string path;
};

// A folder that does not exist gives an empty list with no problem. Any other error in opening or
// iterating the folder is reported, and iteration keeps the entries found up to that point.
std::vector<Candidate> Candidates(const std::string& folder, std::vector<std::string>& problems) {
    std::vector<Candidate> found;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory) {
            problems.push_back(folder + ": formulas not read: " + error.message());
        }
        return found;
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            problems.push_back(folder + ": " + error.message());
            break;
        }
        const std::string file = it->path().filename().string();
        const std::size_t suffix = std::strlen(kSuffix);
        // A bare ".txt" would give an empty name and is skipped. "Trend.TXT" passes the case-blind
        // suffix test and becomes the name "Trend".
        if (file.size() <= suffix ||
            !EqualsIgnoringAsciiCase(file.substr(file.size() - suffix), kSuffix)) {
            continue;
        }
        found.push_back({file.substr(0, file.size() - suffix), it->path().string()});
    }
    // The same order on every machine: the names as the files spell them.
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.name < b.name; });
    return found;
}

// Reads one candidate's text; empty with a problem told when it is not a formula's file.
std::shared_ptr<FormulaDefinition> ReadCandidate(const Candidate& candidate,
                                                 std::vector<std::string>& problems) {
    // The lambda returns nullptr, which converts to an empty shared_ptr, so every failure path
    // reads as a single return.
    const auto skip = [&](const std::string& why) {
        problems.push_back(candidate.path + ": " + why + "; the file is left as it is");
        return nullptr;
    };
    // The name is checked before the file is opened, so a file with a bad name is never read at
    // all.
    const std::string nameProblem = FormulaNameProblem(candidate.name);
    if (!nameProblem.empty()) {
        return skip("not read as a formula: " + nameProblem);
    }
    std::string text;
    if (!ReadQuoteFileBytes(candidate.path, kMaxFormulaFileBytes + 1, text)) {
        return skip("not read: " + OpenFailureReason(candidate.path));
    }
    auto formula = std::make_shared<FormulaDefinition>();
    FormulaTextError error;
    if (!ParseFormulaText(candidate.name, text, *formula, error)) {
        return skip(DescribeFormulaTextError(error));
    }
    return formula;
}

// The file the formula `name` came from: NAME.txt in any letter case, or FOLDER/NAME.txt when
// there is none, so that a hand-made "Trend.TXT" is the file that is written and removed.
std::string ExistingFile(const std::string& folder, const std::string& name) {
    std::vector<std::string> ignored;
    for (const Candidate& candidate : Candidates(folder, ignored)) {
        if (EqualsIgnoringAsciiCase(candidate.name, name)) {
            return candidate.path;
        }
    }
    return FormulaFilePath(folder, name);
}

}  // namespace

FormulaFolder ReadFormulaFolder(const std::string& folder) {
    FormulaFolder read;
    read.path = folder;
    std::vector<Candidate> candidates = Candidates(folder, read.problems);
    // Candidates arrive sorted, so the files kept here are the first 1000 by name, and this is the
    // same set on every machine.
    if (candidates.size() > kMaxFormulaFiles) {
        read.problems.push_back(folder + ": " + std::to_string(candidates.size()) +
                                " formula files; the first " + std::to_string(kMaxFormulaFiles) +
                                " are read");
        candidates.resize(kMaxFormulaFiles);
    }
    std::map<std::string, std::shared_ptr<FormulaDefinition>> byName;
    std::vector<std::shared_ptr<FormulaDefinition>> parsed;
    for (const Candidate& candidate : candidates) {
        std::shared_ptr<FormulaDefinition> formula = ReadCandidate(candidate, read.problems);
        if (!formula) {
            continue;
        }
        // The key is the lowered name, so "Trend.txt" and "trend.TXT" collide. The one that sorts
        // first ("Trend") is kept, and the later one is reported and skipped.
        const std::string key = AsciiLowered(formula->name);
        if (byName.count(key) != 0) {
            read.problems.push_back(candidate.path + ": another file names the formula " +
                                    byName[key]->name +
                                    " in another letter case; this one is "
                                    "not read and is left as it is");
            continue;
        }
        byName[key] = formula;
        parsed.push_back(formula);
    }
    // A formula is checked with the others of the folder; one that fails is dropped, and those
    // calling it are checked again without it, until none fails.
    const FormulaLookup lookup =
        [&byName](std::string_view name) -> std::shared_ptr<const FormulaDefinition> {
        const auto found = byName.find(AsciiLowered(name));
        return found == byName.end() ? nullptr : found->second;
    };
    // Every pass checks all the formulas still in the list. Dropping one can make a formula that
    // calls it fail on the following pass, so the loop repeats until a pass drops nothing. Each
    // repeated pass removes at least one formula, so the loop ends.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = parsed.begin(); it != parsed.end();) {
            FormulaTextError error;
            if (CheckFormula(**it, lookup, error)) {
                ++it;
                continue;
            }
            read.problems.push_back(FormulaFilePath(folder, (*it)->name) + ": " +
                                    DescribeFormulaTextError(error) +
                                    "; the file is left as it is");
            byName.erase(AsciiLowered((*it)->name));
            it = parsed.erase(it);
            dropped = true;
        }
    }
    // The pointers convert to pointers to const, and the formulas keep the sorted name order.
    read.formulas.assign(parsed.begin(), parsed.end());
    return read;
}

std::string FormulaFilePath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / (name + kSuffix)).string();
}

bool SaveFormulaFile(const std::string& folder, const std::string& name, const std::string& text,
                     std::string& error) {
    const std::string nameProblem = FormulaNameProblem(name);
    if (!nameProblem.empty()) {
        error = nameProblem;
        return false;
    }
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        error = "cannot make the folder " + folder + ": " + folderError.message();
        return false;
    }
    // Saving "Trend" when "trend.TXT" exists rewrites "trend.TXT" and does not create a second
    // file.
    const std::string path = ExistingFile(folder, name);
    ReplaceSteps steps;
    // A new formula's file is made empty first (never over another's), then replaced.
    bool made = false;
    struct stat info;
    // lstat does not follow links, so anything at the path, including a symbolic link, counts as
    // existing. The empty file is created only when nothing is there.
    if (::lstat(path.c_str(), &info) != 0) {
        // errno is cleared first, so the message below reports this call's failure and not a
        // leftover value.
        errno = 0;
        const int fd = steps.Create(path, 0666);
        if (fd < 0) {
            error = "cannot create " + path + ": " + std::strerror(errno);
            return false;
        }
        steps.Close(fd);
        made = true;
    }
    errno = 0;
    if (!ReplaceFileContent(path, text, steps)) {
        // errno is saved before Remove can change it. A value of zero means the replacement failed
        // without an errno, and the message then says "not a regular file".
        const int code = errno;
        // Only a file this call created is removed, so a failed first save leaves nothing behind,
        // while an existing file keeps its old text.
        if (made) {
            steps.Remove(path);
        }
        error = "cannot write " + path + ": " +
                (code != 0 ? std::string(std::strerror(code)) : std::string("not a regular file"));
        return false;
    }
    return true;
}

bool DeleteFormulaFile(const std::string& folder, const std::string& name, std::string& error) {
    const std::string path = ExistingFile(folder, name);
    std::error_code removed;
    // remove returns false without setting an error when there was nothing to remove, and that
    // case is reported as "there is no such file".
    if (!std::filesystem::remove(path, removed) || removed) {
        error = "cannot delete " + path + ": " +
                (removed ? removed.message() : std::string("there is no such file"));
        return false;
    }
    return true;
}
