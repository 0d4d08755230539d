/*
 * Makes a uniquely named directory with mkdtemp under $TMPDIR, or under /tmp when that is unset or
 * empty. The destructor removes it recursively and ignores every error, so it never throws.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/grafton-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated buffer.
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    m_path = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave directories without write or execute permission behind; give them back
    // before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinked directories are skipped, so permissions outside the tree are left alone.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(m_path, ignored);
}
