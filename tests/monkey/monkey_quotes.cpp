/*
 * Builds, in one temporary root, the quote directories the monkey opens: the sample, a small
 * directory, broken copies of it, and a "changing" copy with a "pristine" twin. The constructor
 * writes everything and collects the paths; RandomPath and DamageOrRepair then draw from the
 * caller's generator, which is held by reference and must outlive this object.
 */
#include "tests/monkey/monkey_quotes.h"

#include <filesystem>
#include <fstream>

#include "quotes/format.h"
#include "tests/support/bars_fixture.h"
#include "tools/quote_writer.h"
#include "tools/sample_quotes.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecordLength = 7 * kFieldSize;  // the small directory's records: seven fields

void WriteSmallDirectory(const fs::path& directory) {
    fs::create_directories(directory);
    QuoteDirectoryWriter writer;
    int rows = 5;
    for (const char* symbol : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF"}) {
        writer.AddSecurity(SimpleSecurity(symbol, std::string("NAME ") + symbol, rows));
        rows *= 3;  // 5 to 1215 bars
    }
    writer.Write(directory.string());
}

// Errors are dropped, so cutting a file that an earlier call removed leaves it absent.
void Resize(const fs::path& file, std::uintmax_t size) {
    std::error_code ignored;
    fs::resize_file(file, size, ignored);
}

// An empty string gives a zero-length file.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

MonkeyQuotes::MonkeyQuotes(std::mt19937_64& random) : m_random(random) {
    const fs::path root = m_root.path();
    fs::create_directories(root / "sample");
    WriteSampleQuoteDirectory((root / "sample").string());
    m_paths.push_back((root / "sample/MASTER").string());
    m_paths.push_back((root / "sample").string());  // a folder, as a dropped one

    WriteSmallDirectory(root / "small");
    m_paths.push_back((root / "small/MASTER").string());

    WriteSmallDirectory(root / "missing");
    fs::remove(root / "missing/F2.DAT");
    fs::remove(root / "missing/F5.DAT");
    m_paths.push_back((root / "missing/MASTER").string());

    WriteSmallDirectory(root / "cut");
    Resize(root / "cut/F3.DAT", 4 * kRecordLength + 13);  // inside a record
    Resize(root / "cut/F4.DAT", 7);                       // inside the header
    Resize(root / "cut/MASTER", kMasterRecordSize + 3 * kMasterRecordSize + 20);
    m_paths.push_back((root / "cut/MASTER").string());

    fs::create_directories(root / "empty");
    WriteBytes(root / "empty/MASTER", "");
    m_paths.push_back((root / "empty/MASTER").string());

    fs::create_directories(root / "noise");
    // The noise draws advance the shared generator, so every later pick depends on them; F1.DAT
    // gets the same bytes.
    std::string noise(kMasterRecordSize * 12, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(m_random() & 0xff);
    }
    WriteBytes(root / "noise/MASTER", noise);
    WriteBytes(root / "noise/F1.DAT", noise);
    m_paths.push_back((root / "noise/MASTER").string());

    // Never created: a path that does not exist.
    m_paths.push_back((root / "nowhere/MASTER").string());

    WriteSmallDirectory(root / "changing");
    WriteSmallDirectory(root / "pristine");
    // "pristine" is never put in the list, so it is never opened and stays intact as the source
    // for repairs.
    m_paths.push_back(DamageableMaster());
}

const std::string& MonkeyQuotes::RandomPath() {
    // The constructor always adds nine paths, so the modulo never divides by zero.
    return m_paths[m_random() % m_paths.size()];
}

std::string MonkeyQuotes::DamageOrRepair() {
    const fs::path root = m_root.path();
    // One of F1 to F6, one for each of the six securities written.
    const std::string name = "F" + std::to_string(1 + m_random() % 6) + ".DAT";
    const fs::path file = root / "changing" / name;
    std::error_code ignored;
    switch (m_random() % 5) {
        case 0:
            // Half the size plus 0 to 6 bytes; for example, 1000 bytes becomes 500 to 506.
            Resize(file, fs::file_size(file, ignored) / 2 + m_random() % 7);
            return "cut " + name;
        case 1: {
            // Append mode also recreates a removed file, holding only the added bytes.
            std::ofstream(file, std::ios::binary | std::ios::app)
                << std::string(kRecordLength * 3, '\x42');
            return "grew " + name;
        }
        case 2:
            Resize(file, 0);
            return "emptied " + name;
        case 3:
            fs::remove(file, ignored);
            return "removed " + name;
        default:
            // Overwriting puts back a file that was removed or changed.
            fs::copy_file(root / "pristine" / name, file, fs::copy_options::overwrite_existing,
                          ignored);
            return "restored " + name;
    }
}
